# CPack pre-build script, run on the staged package after the install step:
# compresses every manual page with gzip -9n (no name or time stamp, so the
# package is reproducible), as Debian policy asks for usr/share/man.

file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*")
foreach(page IN LISTS pages)
  if(page MATCHES "\\.gz$")
    continue()
  endif()
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}: ${status}")
  endif()
endforeach()
