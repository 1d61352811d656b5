#pragma once
// A test fixture that runs each test in a fresh, empty current directory,
// removed afterwards, so that whatever the code under test writes to
// zenota.txt lands there.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_directory.hpp"

namespace zenota::testing_support {

class ScratchCurrentDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
  ScratchDirectory directory_;
};

}  // namespace zenota::testing_support
