/*
 * Runs both switch predicates over one table of argument lists, where only the first argument
 * decides. A question mark, --help and --version must match whole and in lower case, while a
 * leading slash is enough whatever follows it.
 */
#include "run/help.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zenota {
namespace {

TEST(HelpAndVersionRequested, OnlyTheExactSwitchesFirst) {
  struct Case {
    std::vector<std::string_view> args;
    bool help;
    bool version;
  };
  // With --version before --help only version is true, and 20 before a switch turns both off.
  const std::vector<Case> cases = {
      {{}, false, false},
      {{"?"}, true, false},
      {{"?", "20", "2"}, true, false},
      {{"/"}, true, false},
      {{"/h"}, true, false},
      {{"/?"}, true, false},
      {{"/20"}, true, false},
      {{"--help"}, true, false},
      {{"--help", "20"}, true, false},
      {{"--version"}, false, true},
      {{"--version", "--help"}, false, true},
      {{""}, false, false},
      {{"-?"}, false, false},
      {{"-h"}, false, false},
      {{"?x"}, false, false},
      {{" ?"}, false, false},
      {{"--help=1"}, false, false},
      {{"--HELP"}, false, false},
      {{"-help"}, false, false},
      {{"--versio"}, false, false},
      {{"--version "}, false, false},
      {{"-v"}, false, false},
      {{"20", "?"}, false, false},
      {{"20", "/"}, false, false},
      {{"20", "--help"}, false, false},
      {{"20", "--version"}, false, false},
  };
  for (const Case& c : cases) {
    // An empty list has no args[0] to read; the count tells it, 0, from one empty argument, 1.
    SCOPED_TRACE(::testing::Message() << "first argument \"" << (c.args.empty() ? "" : c.args[0])
                                      << "\" of " << c.args.size());
    // Both are asked in every case, so a switch answering to the wrong predicate fails too.
    EXPECT_EQ(help_requested(c.args), c.help);
    EXPECT_EQ(version_requested(c.args), c.version);
  }
}

}  // namespace
}  // namespace zenota
