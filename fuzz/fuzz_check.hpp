#pragma once
// The one check of the fuzz targets: a property that does not hold stops
// the run with its text, the input's length and a crash that libFuzzer
// records together with the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zenota::fuzz {

[[noreturn]] inline void property_failed(const char* property, const char* file, int line,
                                         std::string_view input) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n  input of %zu bytes: \"", file, line,
               property, input.size());
  for (const char c : input.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", static_cast<unsigned>(byte));
    }
  }
  std::fprintf(stderr, "%s\"\n", input.size() > 200 ? "..." : "");
  std::abort();
}

}  // namespace zenota::fuzz

// Checks `property` for the text `input` of the current case.
#define ZENOTA_FUZZ_CHECK(property, input)                                                    \
  do {                                                                                        \
    if (!(property)) ::zenota::fuzz::property_failed(#property, __FILE__, __LINE__, (input)); \
  } while (false)
