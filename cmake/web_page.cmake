# The browser page, build/web/zenota.html (`make web`): the program built to
# WebAssembly by emscripten, and one HTML file that holds everything the page
# needs inline (web/assemble_page.js): markup, style, the page's script, the
# runner shared with the node tests (web/run_zenota.js), emscripten's
# JavaScript glue and the WebAssembly module in base64. It makes no network
# request, so it works opened from disk as well as served.
#
# The program is the command line's: the same sources, the POSIX platform
# layer (emscripten's C library gives it a file system in memory, a clock
# from the browser's in UTC, locks and signals that never get in the way),
# the software evaluation format. The glue is a factory (createZenota) that
# makes one instance per run, from a module the page compiles once; the
# program's exit ends its instance (EXIT_RUNTIME), nothing runs at load
# (INVOKE_RUN=0), and it runs under node too, for the end-to-end tests.
#
# Beside main the module exports the page's calls into the core
# (src/platform/web/core_exports.cpp: the sidereal clock, the meridian
# transits, the instant of a run's first row), which web/zenota_core.js
# makes on an instance of its own that never runs main. They are in the
# program of the web build only: the command line's program has none of
# them.

target_sources(zenota PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/web/core_exports.cpp)
set(core_exports _zenota_sidereal_seconds _zenota_next_meridian_transit _zenota_first_row_kind
                 _zenota_first_row_seconds)
list(JOIN core_exports "," core_exports)
target_link_options(zenota PRIVATE
  -sMODULARIZE=1
  -sEXPORT_NAME=createZenota
  -sEXIT_RUNTIME=1
  -sINVOKE_RUN=0
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=[_main,${core_exports}]"
  "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,ccall]"
)

find_program(ZENOTA_NODE node REQUIRED)
set(ZENOTA_WEB_PAGE ${PROJECT_BINARY_DIR}/zenota.html)
set(page_parts
  ${PROJECT_SOURCE_DIR}/web/page.html
  ${PROJECT_SOURCE_DIR}/web/page.css
  ${PROJECT_SOURCE_DIR}/web/page.js
  ${PROJECT_SOURCE_DIR}/web/observer_input.js
  ${PROJECT_SOURCE_DIR}/web/zenota_core.js
  ${PROJECT_SOURCE_DIR}/web/run_zenota.js
  ${PROJECT_SOURCE_DIR}/web/assemble_page.js
)
add_custom_command(
  OUTPUT ${ZENOTA_WEB_PAGE}
  COMMAND ${ZENOTA_NODE} ${PROJECT_SOURCE_DIR}/web/assemble_page.js
          ${PROJECT_SOURCE_DIR}/web $<TARGET_FILE_DIR:zenota>/zenota.js
          $<TARGET_FILE_DIR:zenota>/zenota.wasm ${PROJECT_VERSION} ${ZENOTA_WEB_PAGE}
  DEPENDS zenota ${page_parts}
  COMMENT "Assembling the page zenota.html"
  VERBATIM)
add_custom_target(zenota_page ALL DEPENDS ${ZENOTA_WEB_PAGE})
