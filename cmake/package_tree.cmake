# CPack pre-build script (CPACK_PRE_BUILD_SCRIPTS), run on the staged package
# tree after the install step, before the archive is made:
# - strips the program as Debian does (symbols, and the .comment and .note
#   sections, which name the compiler);
# - compresses every manual page with gzip -9n (no name or time stamp, so the
#   package is reproducible), as Debian policy asks for usr/share/man;
# - adds usr/share/doc/zenota/copyright and the changelog, changelog.gz.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}/usr/bin")
  message(FATAL_ERROR "package tree: no usr/bin in ${root}")
endif()

function(zenota_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package tree: `${ARGN}` failed: ${status}")
  endif()
endfunction()

zenota_run("${CPACK_ZENOTA_STRIP}" --remove-section=.comment --remove-section=.note
           "${root}/usr/bin/zenota")

file(GLOB_RECURSE pages "${root}/usr/share/man/man*/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    zenota_run(gzip -9nf "${page}")
  endif()
endforeach()

set(doc "${root}/usr/share/doc/zenota")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_ZENOTA_COPYRIGHT}" "${doc}/copyright")
file(COPY_FILE "${CPACK_ZENOTA_CHANGELOG}" "${doc}/changelog")
zenota_run(gzip -9nf "${doc}/changelog")
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
