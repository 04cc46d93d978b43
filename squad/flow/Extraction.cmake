# The mission-end scripts of squad_flow; included from squad/flow/CMakeLists.txt.
target_sources(squad_flow PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/missionCompleteCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtractionTrigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameGUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtractionTypes.cpp)
