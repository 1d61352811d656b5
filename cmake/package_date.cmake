# Read by cpack (CPACK_PROJECT_CONFIG_FILE) before it makes the package: the
# DEB and ZIP generators date every member of the archive by
# SOURCE_DATE_EPOCH from the environment, so the date worked out at
# configure time goes there unless the caller has set one.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZENOTA_SOURCE_DATE_EPOCH}")
endif()

# A zip entry also carries its date as a DOS date and time, which is local
# time: in UTC it is the same wherever the zip is made.
set(ENV{TZ} UTC)
# A cross build's package: dpkg-shlibdeps looks for the libraries of the
# architecture it is for.
if(CPACK_ZENOTA_DEB_HOST_ARCH)
  set(ENV{DEB_HOST_ARCH} "${CPACK_ZENOTA_DEB_HOST_ARCH}")
endif()
