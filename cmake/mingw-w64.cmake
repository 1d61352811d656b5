# Cross-building for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64): the POSIX-threads compiler, which GoogleTest needs,
# everything linked statically so that zenota.exe needs no DLL beyond the
# system's. Programs built here (tests, test discovery) run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZENOTA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENOTA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENOTA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENOTA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZENOTA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine in a prefix of the build's own (WINEPREFIX when set, as the Makefile
# sets it), quiet, without asking to install Mono or Gecko.
find_program(ZENOTA_WINE wine)
if(ZENOTA_WINE)
  if(DEFINED ENV{WINEPREFIX})
    set(ZENOTA_WINEPREFIX "$ENV{WINEPREFIX}")
  else()
    set(ZENOTA_WINEPREFIX "${CMAKE_BINARY_DIR}/wine")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${ZENOTA_WINEPREFIX} WINEDEBUG=-all
                                    WINEDLLOVERRIDES=mscoree,mshtml= ${ZENOTA_WINE})
endif()
