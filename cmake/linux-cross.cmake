# Cross-building for Linux on another processor with Debian's cross
# compilers: -DZENOTA_CROSS_ARCH=arm64, armhf or s390x (Debian's
# architecture names). Programs built here (tests, test discovery) run
# under qemu-user, which finds the target's shared libraries under
# /usr/<triplet>; nothing is registered with the kernel (binfmt_misc).
set(CMAKE_SYSTEM_NAME Linux)

if(NOT ZENOTA_CROSS_ARCH)
  set(ZENOTA_CROSS_ARCH "$ENV{ZENOTA_CROSS_ARCH}")
endif()
if(ZENOTA_CROSS_ARCH STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(ZENOTA_CROSS_TRIPLET aarch64-linux-gnu)
  set(ZENOTA_QEMU qemu-aarch64-static)
elseif(ZENOTA_CROSS_ARCH STREQUAL "armhf")
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(ZENOTA_CROSS_TRIPLET arm-linux-gnueabihf)
  set(ZENOTA_QEMU qemu-arm-static)
  # GCC notes on every vector of structs that their passing changed in GCC
  # 7.1; everything here is built by the one compiler.
  set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
elseif(ZENOTA_CROSS_ARCH STREQUAL "s390x")
  set(CMAKE_SYSTEM_PROCESSOR s390x)
  set(ZENOTA_CROSS_TRIPLET s390x-linux-gnu)
  set(ZENOTA_QEMU qemu-s390x-static)
else()
  message(FATAL_ERROR "ZENOTA_CROSS_ARCH must be arm64, armhf or s390x, not '${ZENOTA_CROSS_ARCH}'")
endif()
# Kept for the configure steps CMake runs with this file again.
set(ENV{ZENOTA_CROSS_ARCH} "${ZENOTA_CROSS_ARCH}")

set(CMAKE_C_COMPILER ${ZENOTA_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZENOTA_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ZENOTA_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The loader and the libraries all from the cross toolchain's folder: the
# loader would otherwise also look in the target's multiarch folders of the
# machine (/lib/aarch64-linux-gnu, filled when that architecture's libc6 is
# installed for dpkg-shlibdeps) and mix two copies of the C library, which
# hangs the child of a fork.
set(CMAKE_CROSSCOMPILING_EMULATOR env LD_LIBRARY_PATH=/usr/${ZENOTA_CROSS_TRIPLET}/lib
                                  ${ZENOTA_QEMU} -L /usr/${ZENOTA_CROSS_TRIPLET})
