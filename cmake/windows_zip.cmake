# The zip for Windows users, build/windows/zenota-X.Y.Z-windows-x86_64.zip,
# made by CPack's ZIP generator (the package target, `make windows`): at the
# zip's top level, since Explorer's Extract All puts a zip into a new folder
# of the zip's name already,
#   zenota.exe    the program, stripped
#   README.txt    docs/windows/README.txt, for whoever unpacks the zip
#   LICENSE.txt   LICENSE
# the two texts with CR LF line ends, as Windows editors expect.
#
# Reproducible: CPack dates every entry by SOURCE_DATE_EPOCH
# (cmake/source_date.cmake), the entries come in a fixed order, and the
# program carries no time stamp (cmake/windows_program.cmake).

include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

foreach(text IN ITEMS "docs/windows/README.txt;README.txt" "LICENSE;LICENSE.txt")
  list(GET text 0 source)
  list(GET text 1 name)
  configure_file("${PROJECT_SOURCE_DIR}/${source}" "${PROJECT_BINARY_DIR}/zip/${name}" @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES "${PROJECT_BINARY_DIR}/zip/${name}" DESTINATION .)
endforeach()
install(TARGETS zenota RUNTIME DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zenota)
set(CPACK_PACKAGE_VENDOR "the zenota authors")
set(CPACK_PACKAGE_FILE_NAME zenota-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_ZENOTA_SOURCE_DATE_EPOCH "${zenota_source_date}")
# Read by cpack before it builds: puts SOURCE_DATE_EPOCH into its environment.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/package_date.cmake")

include(CPack)
