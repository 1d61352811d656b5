# The Debian package of zenota, made by `make package` (cpack in
# build/package): the program in usr/bin and its manual page, compressed as
# Debian policy asks, in usr/share/man/man1. The dependencies on the C and
# C++ runtime libraries come from dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenota)
set(CPACK_PACKAGE_VENDOR "zenota project")
set(CPACK_PACKAGE_CONTACT "zenota project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "zenota writes the text file zenota.txt in the current directory: for a start\n"
    "date, a UT start time, a geographic longitude and a number of rows, one row\n"
    "for every ten minutes of UT with the local mean sidereal time in hours,\n"
    "minutes and seconds (IAU 1982 mean sidereal time).")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "zenota project")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zenota_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture is dpkg's own (dpkg --print-architecture), CPack's default.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Run in the staging directory after the install step: gzip the manual pages.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/compress_manual_pages.cmake")

include(CPack)
