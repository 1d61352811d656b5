# ZENOTA_STATIC: the program is linked with -static, the C++ runtime, libgcc
# and the C library inside the executable, so that a run spends no time in
# the dynamic loader (a one-day table takes about as long as loading the
# shared libraries does). The Debian package links dynamically, as Debian
# asks of its packages; the sanitizer and fuzz builds do too, since the
# sanitizer runtimes cannot be linked statically.

if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
  message(FATAL_ERROR "ZENOTA_STATIC=ON cannot be combined with -fsanitize: configure with "
                      "-DZENOTA_STATIC=OFF (the sanitize and fuzz presets do)")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -static)
check_cxx_source_compiles([[
#include <string>
int main(int argc, char**) { return static_cast<int>(std::to_string(argc).size()); }
]] ZENOTA_STATIC_LINK_WORKS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT ZENOTA_STATIC_LINK_WORKS AND ZENOTA_STATIC_BY_DEFAULT)
  message(STATUS "ZENOTA_STATIC off: no static link can be made here (the static C and C++ "
                 "libraries, libc.a and libstdc++.a or libc++.a, are missing): the program is "
                 "linked dynamically")
  set(ZENOTA_STATIC OFF CACHE BOOL "Link the program statically (C++ runtime, libgcc and C library)"
      FORCE)
  return()
elseif(NOT ZENOTA_STATIC_LINK_WORKS)
  message(FATAL_ERROR "ZENOTA_STATIC=ON needs the static C and C++ libraries (libc.a, libstdc++.a; "
                      "on Debian in libc6-dev and libstdc++-dev, which g++ brings along, elsewhere "
                      "often glibc-static and libstdc++-static): install them, or configure with "
                      "-DZENOTA_STATIC=OFF")
endif()

target_link_options(zenota PRIVATE -static)
# The linker leaves out the sections that nothing the program runs reaches:
# libc++'s string.cpp member brings strtod, strtof and strtold with it for
# std::stod and its kin, which the program never calls (2.29 MB to 2.08 MB
# with clang and libc++ 16). The Windows program is linked as it was; what
# it carries is checked by what it imports.
if(NOT WIN32)
  target_link_options(zenota PRIVATE -Wl,--gc-sections)
endif()
