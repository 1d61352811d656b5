# zenota.exe as it ships: a version resource (src/platform/windows/version.rc.in,
# compiled with the toolchain's windres) with the product name, description,
# version and copyright, and no link time stamp in the PE header, so that two
# builds of one commit are the same bytes.

# "2026 the zenota authors" from LICENSE's copyright line; the holder alone
# is the company.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" zenota_copyright_line REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
if(NOT zenota_copyright_line MATCHES "^Copyright \\(c\\) (([0-9-]+) (.+))$")
  message(FATAL_ERROR "LICENSE: no `Copyright (c) YEAR HOLDER` line")
endif()
set(zenota_copyright "${CMAKE_MATCH_1}")
set(zenota_copyright_holder "${CMAKE_MATCH_3}")

enable_language(RC)
configure_file("${PROJECT_SOURCE_DIR}/src/platform/windows/version.rc.in"
               "${PROJECT_BINARY_DIR}/version.rc" @ONLY)
target_sources(zenota PRIVATE "${PROJECT_BINARY_DIR}/version.rc")
target_link_options(zenota PRIVATE -Wl,--no-insert-timestamp)
