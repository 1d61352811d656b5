#!/bin/sh
# start_wine_server.sh WINEBOOT WINESERVER: starts the wine server of
# WINEPREFIX for the tests, making the prefix first when it is not there.
# The server runs until `wineserver -k`, and with it wine's own background
# programs (services.exe and the like), started here by wineboot: started by
# the first program under test they would keep its standard output open.
# Nothing keeps this script's output open, which would hold up the test
# runner. A server that runs already (status 2) is the one the tests use.
set -eu
wineboot=$1
wineserver=$2
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wineboot" -i </dev/null >/dev/null 2>&1
  "$wineserver" -w
fi
status=0
"$wineserver" -p </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 2 ]
"$wineboot" </dev/null >/dev/null 2>&1
