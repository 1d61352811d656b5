# cmake -DNM=nm -DPROGRAM=zenota -P symbol_families.cmake: fails when a
# family of library code that the program does not run is linked into the
# statically linked program again, or the core's functions that only the
# page calls, naming the family and why it has no place there. Each family
# is matched by the names nm -C gives its symbols.
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
# A symbol of the program itself, so that an empty or stripped listing
# cannot pass.
if(NOT symbols MATCHES " zenota::run_zenota\\(")
  message(FATAL_ERROR "no symbols of the program in `${NM} -C ${PROGRAM}`: is it stripped?")
endif()

set(found 0)
# family(<name> <regex of a symbol's name> <reason>)
function(family name pattern reason)
  string(REGEX MATCH "\n[0-9a-fA-F]* *[A-Za-z] (${pattern})[^\n]*" line "\n${symbols}")
  if(line)
    string(STRIP "${line}" line)
    message(SEND_ERROR "linked in: ${name} (${line}): ${reason}")
    set(found 1 PARENT_SCOPE)
  else()
    message(STATUS "absent: ${name}")
  endif()
endfunction()

family("floating-point to_chars with Ryu's tables (170 KB)"
       "std::to_chars\\(char\\*, char\\*, (float|double|long double)|\\(anonymous namespace\\)::ryu::"
       "the table's numbers get their digits from the program's own exact conversion (table/significant_digits.hpp)")
family("the C library's time-zone code (tzset, the time-zone file's reader)"
       "__tzset|__tz_convert|__tzfile_read"
       "gmtime_r and localtime go through it; the clock is read in UTC and split by the platform layer itself (platform/utc_time_from_seconds.hpp)")
family("the scanf family"
       "__vfscanf_internal|__isoc99_sscanf|__isoc99_vsscanf"
       "the program reads no formatted input; the time-zone code parses TZ with it")
family("the C library's decimal to floating-point conversions (strtod, strtof, strtold, strtof128)"
       "____strto(d|f|ld|f128)_l_internal"
       "the arguments go through the program's own exact decimal conversion (common/decimal_to_extended.hpp); scanf brings these")
family("std::function's empty call"
       "std::__throw_bad_function_call|std::bad_function_call"
       "the clock source is a plain function (run/system_clock.hpp), which cannot be empty")
family("the page's calls into the core (the sidereal clock, the meridian transits, a run's first instant)"
       "zenota::sidereal_seconds_at\\(|zenota::next_meridian_transit\\(|zenota::first_row_instant\\("
       "only the web build exports them, for the page (src/platform/web/core_exports.cpp); the command line runs none of them")

if(found)
  message(FATAL_ERROR "library code the program does not run is linked into ${PROGRAM}")
endif()
