# The CTest fixture wine_server: one wine server for the prefix
# ZENOTA_WINEPREFIX from before the first test that runs under wine to after
# the last. A server that a program under test started would hold on to the
# test's output pipe until it quit, and one that quits between two tests
# races the next. Sets ZENOTA_WINE_TEST_PROPERTIES, the CTest properties of a
# test that runs under wine.
find_program(ZENOTA_WINESERVER wineserver PATHS /usr/lib/wine REQUIRED)
find_program(ZENOTA_WINEBOOT wineboot REQUIRED)
set(zenota_wine_env WINEPREFIX=${ZENOTA_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
add_test(NAME wine_server.start
  COMMAND env ${zenota_wine_env} sh ${CMAKE_CURRENT_LIST_DIR}/start_wine_server.sh
          ${ZENOTA_WINEBOOT} ${ZENOTA_WINESERVER})
set_tests_properties(wine_server.start PROPERTIES FIXTURES_SETUP wine_server)
# Stopping asks that no server runs afterwards: a server that has already
# quit (wineserver -k then says there is none, with status 1) is stopped too.
add_test(NAME wine_server.stop
  COMMAND env ${zenota_wine_env} sh -c "\"$0\" -k 2>/dev/null; \"$0\" -w" ${ZENOTA_WINESERVER})
set_tests_properties(wine_server.stop PROPERTIES FIXTURES_CLEANUP wine_server TIMEOUT 120)
set(ZENOTA_WINE_TEST_PROPERTIES FIXTURES_REQUIRED wine_server)
