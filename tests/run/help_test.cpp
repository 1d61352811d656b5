#include "run/help.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zenota {
namespace {

TEST(HelpRequested, OnlyAQuestionMarkOrASlashFirst) {
  struct Case {
    std::vector<std::string_view> args;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{}, false},          {{"?"}, true},        {{"?", "20", "2"}, true}, {{"/"}, true},
      {{"/h"}, true},       {{"/?"}, true},       {{"/20"}, true},          {{""}, false},
      {{"-?"}, false},      {{"?x"}, false},      {{" ?"}, false},          {{"--help"}, false},
      {{"20", "?"}, false}, {{"20", "/"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "first argument \"" << (c.args.empty() ? "" : c.args[0])
                                      << "\" of " << c.args.size());
    EXPECT_EQ(help_requested(c.args), c.expected);
  }
}

}  // namespace
}  // namespace zenota
