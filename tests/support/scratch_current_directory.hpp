#pragma once
// A test fixture that runs each test in a fresh, empty current directory,
// removed afterwards, so that whatever the code under test writes to
// zenota.txt lands there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/scratch_directory.hpp"

namespace zenota::testing_support {

class ScratchCurrentDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    // A death test's child on Windows is the test program run again, from
    // the directory it was first started in: it goes to its parent's.
    if (::testing::internal::InDeathTestChild()) {
      if (const char* parent = std::getenv(kParentDirectory)) std::filesystem::current_path(parent);
      return;
    }
#endif
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path());
#if defined(_WIN32)
    ::_putenv_s(kParentDirectory, directory_.path().string().c_str());
#endif
  }
  void TearDown() override {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
  }

 private:
#if defined(_WIN32)
  static constexpr const char* kParentDirectory = "ZENOTA_TEST_DIRECTORY";
#endif
  std::filesystem::path previous_;
  ScratchDirectory directory_;
};

}  // namespace zenota::testing_support
