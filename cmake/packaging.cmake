# The Debian package of zenota, made by `make package` (cpack in
# build/package, configured by the package preset):
#   usr/bin/zenota                       stripped as Debian strips programs
#   usr/share/man/man1/zenota.1.gz       the manual page, gzip -9n
#   usr/share/doc/zenota/copyright       machine-readable, from LICENSE
#   usr/share/doc/zenota/changelog.gz    cmake/debian/changelog, gzip -9n
# The dependencies on the C and C++ runtime libraries come from
# dpkg-shlibdeps. It is a native package (version without a Debian
# revision), so the changelog is changelog.gz.
#
# Reproducible: every file date in the package, and the dates of the
# archive's own members, are SOURCE_DATE_EPOCH (cmake/source_date.cmake),
# which CPack's DEB generator honours.

set(ZENOTA_DEB_MAINTAINER "the zenota authors <zenota@example.org>"
    CACHE STRING "The package's Maintainer field: a name and a mail address in <>")
if(NOT ZENOTA_DEB_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "ZENOTA_DEB_MAINTAINER must be `Name <user@host.domain>`, "
                      "not `${ZENOTA_DEB_MAINTAINER}`")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

# The changelog's newest entry must be this version.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/debian/changelog" changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^zenota \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the newest entry is `${changelog_top}`, "
                      "not version ${PROJECT_VERSION}; add an entry for it")
endif()

# The copyright file: the holder and the licence text from LICENSE, the text
# as a DEP-5 paragraph (each line indented by one space, empty lines " .").
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" licence_lines)
set(zenota_copyright_holder "")
set(zenota_licence_text "")
foreach(line IN LISTS licence_lines)
  if(zenota_copyright_holder STREQUAL "")
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(zenota_copyright_holder "${CMAKE_MATCH_1}")
    endif()
  elseif(line STREQUAL "")
    if(NOT zenota_licence_text STREQUAL "")
      string(APPEND zenota_licence_text " .\n")
    endif()
  else()
    string(APPEND zenota_licence_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" zenota_licence_text "${zenota_licence_text}")
if(zenota_copyright_holder STREQUAL "" OR zenota_licence_text STREQUAL "")
  message(FATAL_ERROR "LICENSE: no `Copyright (c) ...` line followed by the licence text")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in"
               "${PROJECT_BINARY_DIR}/debian/copyright" @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenota)
set(CPACK_PACKAGE_VENDOR "the zenota authors")
set(CPACK_PACKAGE_CONTACT "${ZENOTA_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "zenota writes the text file zenota.txt in the current directory: for a start\n"
    "date, a UT start time, a geographic longitude and a number of rows, one row\n"
    "for every ten minutes of UT with the local mean sidereal time in hours,\n"
    "minutes and seconds (IAU 1982 mean sidereal time).")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZENOTA_DEB_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zenota_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture is dpkg's own (dpkg --print-architecture), CPack's default,
# or in a cross build (cmake/linux-cross.cmake) the one built for, for which
# dpkg-shlibdeps then reads the libraries of that architecture installed
# beside the machine's own (libc6:arm64, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING AND ZENOTA_CROSS_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZENOTA_CROSS_ARCH})
  set(CPACK_ZENOTA_DEB_HOST_ARCH ${ZENOTA_CROSS_ARCH})
endif()

# The staged tree is finished by cmake/package_tree.cmake (strip, compress,
# the two files of usr/share/doc/zenota); it reads these.
set(CPACK_STRIP_FILES OFF)
set(CPACK_ZENOTA_STRIP "${CMAKE_STRIP}")
set(CPACK_ZENOTA_COPYRIGHT "${PROJECT_BINARY_DIR}/debian/copyright")
set(CPACK_ZENOTA_CHANGELOG "${CMAKE_CURRENT_LIST_DIR}/debian/changelog")
set(CPACK_ZENOTA_SOURCE_DATE_EPOCH "${zenota_source_date}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package_tree.cmake")
# Read by cpack before it builds: puts SOURCE_DATE_EPOCH into its environment.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/package_date.cmake")

include(CPack)
