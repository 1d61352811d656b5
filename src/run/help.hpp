#pragma once
// The help switch and the usage screen, and the version screen.

#include <array>
#include <span>
#include <string_view>

#include "common/title.hpp"

namespace zenota {

// True when the first argument is exactly "?" or "--help", or begins with
// "/". Lookalikes such as "-?", "-h" or "?x" are not the switch.
bool help_requested(std::span<const std::string_view> args);

// True when the first argument is exactly "--version".
bool version_requested(std::span<const std::string_view> args);

// Writes kHelpLines to the console (standard output), each followed by
// CR LF, in one write. The writes do not fail; an interrupt meanwhile first
// writes "^C" and CR LF.
void print_help();

// Writes "zenota " and the version, the title line and the licence line,
// each followed by CR LF, the same way.
void print_version();

// The usage screen, line by line, without line ends.
inline constexpr std::array<std::string_view, 6> kHelpLines = {
    kTitleLine,
    "Zapisuje do souboru zenota.txt",
    "",
    "ZENOTA.EXE [den mesic rok] [hodina minuta (UT)] [zemepisna_delka] [cyklu]",
    "Priklad: ZENOTA.EXE 20 2 2001 17 00 13.97 145",
    "Bez parametru vypisuje mistni hvezdny cas pro dnesni den pro Vodar.",
};

// The program's version, from the build.
inline constexpr std::string_view kVersion = ZENOTA_VERSION;

// The last line of the version screen.
inline constexpr std::string_view kLicenceLine =
    "Licence MIT: volne k uziti, uprave a sireni, bez zaruky.";

}  // namespace zenota
