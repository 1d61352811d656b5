# Debian's hardening flags, for the package build (ZENOTA_DEBIAN_BUILD_FLAGS,
# set by the package preset): what dpkg-buildflags gives with every
# hardening feature on (stack protector, fortify, format checks, relro,
# bindnow; PIE is the compiler's default on Debian), plus its reproducibility
# flags (-ffile-prefix-map).
#
# Only flags that cannot change a computed value are taken:
# - the optimisation level and debug information stay those of the build
#   type (-O* and -g* are dropped), so the package's program is compiled as
#   the Release build is;
# - any flag that could change a floating-point result (fast-math and its
#   parts, contraction, excess precision, the x87 precision control), from
#   dpkg's defaults or from DEB_*FLAGS_APPEND in the environment, stops the
#   configure step;
# - the flags are directory compile options, which come before the
#   project's own target options on every command line, so
#   -ffp-contract=off -fno-fast-math (zenota_floating_point) stay last and
#   win.
#
# Included before any target is defined.

if(NOT ZENOTA_DEBIAN_BUILD_FLAGS)
  return()
endif()

find_program(ZENOTA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ZENOTA_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "ZENOTA_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (Debian package dpkg-dev)")
endif()

# The flags of dpkg-buildflags' variable `name` as a list, in `out`. Run in
# the source directory, so that its -ffile-prefix-map maps that directory.
function(zenota_dpkg_buildflags out name)
  string(STRIP "$ENV{DEB_BUILD_MAINT_OPTIONS} hardening=+all" options)
  # A cross build takes the flags of the architecture it builds for.
  set(host_arch "")
  if(ZENOTA_CROSS_ARCH)
    set(host_arch "DEB_HOST_ARCH=${ZENOTA_CROSS_ARCH}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${options}" ${host_arch}
            ${ZENOTA_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE text
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed: ${status}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${text}")
  set(kept "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-(O.*|g.*)$")
      continue()
    endif()
    if(flag MATCHES "^-(ffast-math|funsafe-math-optimizations|fassociative-math|freciprocal-math|ffinite-math-only|fno-signed-zeros|ffloat-store|ffp-contract=.*|fexcess-precision=.*|fcx-.*|fsingle-precision-constant|mfpmath=.*|mpc.*|mno-80387|m(96|128)bit-long-double|mlong-double-.*)$")
      message(FATAL_ERROR "dpkg-buildflags ${name} has ${flag}, which may change floating-point "
                          "results; the program's tables must stay as they are")
    endif()
    list(APPEND kept "${flag}")
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

zenota_dpkg_buildflags(zenota_deb_cppflags CPPFLAGS)
zenota_dpkg_buildflags(zenota_deb_cxxflags CXXFLAGS)
zenota_dpkg_buildflags(zenota_deb_ldflags LDFLAGS)
list(JOIN zenota_deb_cppflags " " cppflags_text)
list(JOIN zenota_deb_cxxflags " " cxxflags_text)
list(JOIN zenota_deb_ldflags " " ldflags_text)
message(STATUS "Debian build flags: ${cppflags_text} ${cxxflags_text}; linker: ${ldflags_text}")
add_compile_options(${zenota_deb_cppflags} ${zenota_deb_cxxflags})
add_link_options(${zenota_deb_ldflags})
