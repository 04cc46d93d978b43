# The libraries of the Android build, built from source as sub-projects of the game. The
# sources are fetched at pinned versions by android/fetch-deps.sh into android/third_party/
# (the versions match Debian 12's, so phones run what the desktop tests ran, except OpenAL
# Soft, see below). Every library gets the target name SquadDeps.cmake gives it on the
# desktop, so the game's own CMakeLists files are the same for both.
set(SQUAD_THIRD_PARTY ${CMAKE_CURRENT_LIST_DIR}/../android/third_party)
get_filename_component(SQUAD_THIRD_PARTY ${SQUAD_THIRD_PARTY} ABSOLUTE)
if(NOT EXISTS ${SQUAD_THIRD_PARTY}/SDL/CMakeLists.txt)
  message(FATAL_ERROR "The Android libraries are not there: run android/fetch-deps.sh first")
endif()
set(BUILD_SHARED_LIBS OFF)

# SDL2 2.26.5: libSDL2.so, which SDLActivity loads before the game's libmain.so.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SQUAD_THIRD_PARTY}/SDL ${CMAKE_BINARY_DIR}/third_party/SDL EXCLUDE_FROM_ALL)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2)
endif()

# Bullet 3.24, float build (the physics layer checks sizeof(btScalar) == 4).
foreach(opt BUILD_BULLET2_DEMOS BUILD_CPU_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS
            BUILD_PYBULLET BUILD_ENET BUILD_CLSOCKET USE_DOUBLE_PRECISION INSTALL_LIBS)
  set(${opt} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${SQUAD_THIRD_PARTY}/bullet3 ${CMAKE_BINARY_DIR}/third_party/bullet3 EXCLUDE_FROM_ALL)
add_library(squad_bullet INTERFACE)
target_include_directories(squad_bullet INTERFACE ${SQUAD_THIRD_PARTY}/bullet3/src)
target_link_libraries(squad_bullet INTERFACE BulletSoftBody BulletDynamics BulletCollision LinearMath)
add_library(PkgConfig::BULLET ALIAS squad_bullet)

# Recast/Detour at e75adf8, Debian's snapshot.
set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
add_subdirectory(${SQUAD_THIRD_PARTY}/recastnavigation ${CMAKE_BINARY_DIR}/third_party/recastnavigation EXCLUDE_FROM_ALL)
foreach(lib Recast Detour DetourCrowd)
  if(NOT TARGET RecastNavigation::${lib})
    add_library(RecastNavigation::${lib} ALIAS ${lib})
  endif()
endforeach()

# GLES 3 and EGL come with the NDK.
add_library(squad_gles INTERFACE)
target_link_libraries(squad_gles INTERFACE GLESv3)
add_library(PkgConfig::GLESV2 ALIAS squad_gles)
add_library(squad_egl INTERFACE)
target_link_libraries(squad_egl INTERFACE EGL)
add_library(PkgConfig::EGL ALIAS squad_egl)

# OpenAL Soft 1.23.1: newer than Debian 12's 1.19.1 because it plays through AAudio/OpenSL ES
# on current phones; the calls the game makes are the same in both.
foreach(opt ALSOFT_UTILS ALSOFT_EXAMPLES ALSOFT_TESTS ALSOFT_INSTALL ALSOFT_INSTALL_CONFIG
            ALSOFT_INSTALL_HRTF_DATA ALSOFT_INSTALL_AMBDEC_PRESETS ALSOFT_INSTALL_EXAMPLES
            ALSOFT_INSTALL_UTILS)
  set(${opt} OFF CACHE BOOL "" FORCE)
endforeach()
set(LIBTYPE STATIC CACHE STRING "" FORCE)
add_subdirectory(${SQUAD_THIRD_PARTY}/openal-soft ${CMAKE_BINARY_DIR}/third_party/openal-soft EXCLUDE_FROM_ALL)
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL ALIAS OpenAL)
endif()

# Ogg 1.3.5 and Vorbis 1.3.7: small enough to compile here directly, which spares their
# find-each-other dance.
set(_ogg ${SQUAD_THIRD_PARTY}/ogg)
set(_vorbis ${SQUAD_THIRD_PARTY}/vorbis)
if(NOT EXISTS ${_ogg}/include/ogg/config_types.h)
  # What ogg's configure would write, for Android's fixed-size types.
  file(WRITE ${CMAKE_BINARY_DIR}/third_party/ogg-include/ogg/config_types.h
       "#pragma once\n#include <stdint.h>\ntypedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\n"
       "typedef int32_t ogg_int32_t;\ntypedef uint32_t ogg_uint32_t;\ntypedef int64_t ogg_int64_t;\n"
       "typedef uint64_t ogg_uint64_t;\n")
endif()
add_library(squad_ogg STATIC ${_ogg}/src/bitwise.c ${_ogg}/src/framing.c)
target_include_directories(squad_ogg PUBLIC ${_ogg}/include ${CMAKE_BINARY_DIR}/third_party/ogg-include)
file(GLOB _vorbis_sources ${_vorbis}/lib/*.c)
list(FILTER _vorbis_sources EXCLUDE REGEX "(barkmel|psytune|tone)\\.c$") # tools, not library
list(FILTER _vorbis_sources EXCLUDE REGEX "vorbisenc\\.c$")             # the game only decodes
add_library(squad_vorbisfile STATIC ${_vorbis_sources})
target_include_directories(squad_vorbisfile PUBLIC ${_vorbis}/include PRIVATE ${_vorbis}/lib)
target_link_libraries(squad_vorbisfile PUBLIC squad_ogg m)
target_compile_options(squad_vorbisfile PRIVATE -w)
add_library(PkgConfig::VORBISFILE ALIAS squad_vorbisfile)

# FreeType 2.12.1 with no optional helpers (no zlib, png, bzip2, brotli, HarfBuzz).
foreach(opt FT_DISABLE_ZLIB FT_DISABLE_BZIP2 FT_DISABLE_PNG FT_DISABLE_HARFBUZZ FT_DISABLE_BROTLI)
  set(${opt} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${SQUAD_THIRD_PARTY}/freetype ${CMAKE_BINARY_DIR}/third_party/freetype EXCLUDE_FROM_ALL)
if(NOT TARGET Freetype::Freetype)
  add_library(Freetype::Freetype ALIAS freetype)
endif()
# No fontconfig on Android: the font library looks in the system font folder instead.
add_library(squad_no_fontconfig INTERFACE)
add_library(Fontconfig::Fontconfig ALIAS squad_no_fontconfig)

# stb at 8b5f1f3 (Debian's snapshot); Debian's libstb holds the implementations, here we
# compile them.
set(_stb_impl ${CMAKE_BINARY_DIR}/third_party/stb_impl.c)
file(WRITE ${_stb_impl}
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(squad_stb STATIC ${_stb_impl})
target_include_directories(squad_stb PUBLIC ${SQUAD_THIRD_PARTY}/stb)
add_library(PkgConfig::STB ALIAS squad_stb)

# nlohmann-json 3.11.2 and GLM 0.9.9.8, header-only.
set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
add_subdirectory(${SQUAD_THIRD_PARTY}/json ${CMAKE_BINARY_DIR}/third_party/json EXCLUDE_FROM_ALL)
add_subdirectory(${SQUAD_THIRD_PARTY}/glm ${CMAKE_BINARY_DIR}/third_party/glm EXCLUDE_FROM_ALL)

find_package(Threads REQUIRED)
