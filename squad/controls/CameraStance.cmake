# The squad camera, stance, aim and cover scripts. include() this from squad/controls/CMakeLists.txt
# after squad_controls exists: the sources join that library. SQUAD_CAMERA_STANCE_SOURCES lists
# them for anything that wants to build them on its own.
set(SQUAD_CAMERA_STANCE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CameraPosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayIdleJS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoAim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TakeCoverTex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateMe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraStanceTypes.cpp)
get_property(_camera_stance_added GLOBAL PROPERTY SQUAD_CAMERA_STANCE_ADDED)
if(TARGET squad_controls AND NOT _camera_stance_added)
  target_sources(squad_controls PRIVATE ${SQUAD_CAMERA_STANCE_SOURCES})
  set_property(GLOBAL PROPERTY SQUAD_CAMERA_STANCE_ADDED TRUE)
endif()
