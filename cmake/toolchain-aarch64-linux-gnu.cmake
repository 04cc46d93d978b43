# Cross build for 64-bit ARM Linux with Debian's cross compiler and the :arm64 multiarch
# libraries (scripts/arm64-deps.sh installs both). Tests run under qemu-aarch64 through CTest.
#
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch has no separate sysroot: the ARM libraries sit beside the host's under
# /usr/lib/aarch64-linux-gnu, so find_* look there (CMAKE_LIBRARY_ARCHITECTURE) and in the
# arch-independent /usr/share, and never in the host's own library folder.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake /lib/x86_64-linux-gnu)

# pkg-config must read the ARM .pc files only; otherwise it would hand out the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test executables (and gtest's test discovery at build time) run under user-mode emulation.
# The ARM dynamic loader and libraries are installed by multiarch at their usual places, so
# qemu needs no library prefix.
find_program(SQUAD_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SQUAD_QEMU_AARCH64})
