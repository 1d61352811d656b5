#pragma once
// The program's line end as a death test reads it back. On Windows
// GoogleTest reads the child's standard error back through the C runtime in
// text mode, where the CR LF the program wrote arrives as LF; the bytes
// themselves are checked on the running program (tests/e2e, and
// tests/e2e/wine under wine).

#if defined(_WIN32)
#define ZENOTA_CAPTURED_LINE_END "\n"
#else
#define ZENOTA_CAPTURED_LINE_END "\r\n"
#endif

// A decimal digit in a death test's pattern: GoogleTest's own regular
// expressions on Windows have no bracket expressions, POSIX ones no \d.
#if defined(_WIN32)
#define ZENOTA_ANY_DIGIT "\\d"
#else
#define ZENOTA_ANY_DIGIT "[0-9]"
#endif
