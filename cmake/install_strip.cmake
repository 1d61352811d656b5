# The strip of `make install` (cmake --install --strip) and of the Debian
# package, on the program as this build links it.
#
# With clang CMake takes llvm-strip, which refuses a static executable that
# GNU ld linked ("Link field value 0 in section .rela.plt is not a symbol
# table"). Where the linker is GNU ld, GNU strip is taken instead, if the
# strip CMake found is not GNU's.
#
# CMake's own --strip step ignores a failing strip and installs the program
# unstripped; the step below strips it again and stops the install, naming
# the strip and what it said, when that fails.

function(zenota_is_gnu_tool tool result)
  execute_process(COMMAND ${tool} --version OUTPUT_VARIABLE version ERROR_QUIET
                  RESULT_VARIABLE status)
  if(status EQUAL 0 AND version MATCHES "^GNU ")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_STRIP)
  zenota_is_gnu_tool(${CMAKE_STRIP} zenota_gnu_strip)
  separate_arguments(zenota_flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${zenota_flags} -Wl,--version
                  OUTPUT_VARIABLE zenota_linker_version ERROR_QUIET RESULT_VARIABLE zenota_status)
  if(NOT zenota_gnu_strip AND zenota_status EQUAL 0 AND zenota_linker_version MATCHES "^GNU ld")
    get_filename_component(zenota_strip_dir ${CMAKE_STRIP} DIRECTORY)
    find_program(ZENOTA_GNU_STRIP NAMES ${CMAKE_LIBRARY_ARCHITECTURE}-strip strip
                 HINTS ${zenota_strip_dir} NO_CACHE)
    if(ZENOTA_GNU_STRIP)
      zenota_is_gnu_tool(${ZENOTA_GNU_STRIP} zenota_gnu_strip)
    endif()
    if(zenota_gnu_strip)
      message(STATUS "Strip: ${ZENOTA_GNU_STRIP} (GNU strip, for GNU ld's program), "
                     "not ${CMAKE_STRIP}")
      set(CMAKE_STRIP ${ZENOTA_GNU_STRIP} CACHE FILEPATH "Path to a program." FORCE)
    endif()
  endif()
endif()

install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    set(zenota_program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zenota\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${zenota_program}\"
                    RESULT_VARIABLE zenota_status ERROR_VARIABLE zenota_said)
    if(NOT zenota_status EQUAL 0)
      message(FATAL_ERROR \"stripping \${zenota_program} with ${CMAKE_STRIP} failed \"
                          \"(\${zenota_status}): \${zenota_said}\")
    endif()
  endif()
")
