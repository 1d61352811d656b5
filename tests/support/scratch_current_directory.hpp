#pragma once
// A test fixture that runs each test in a fresh, empty current directory,
// removed afterwards, so that whatever the code under test writes to
// zenota.txt lands there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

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
    // A name no other test run holds: create_directory is false for one that
    // exists.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && directory_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("zenota-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) directory_ = candidate;
    }
    ASSERT_FALSE(directory_.empty()) << "no fresh directory under the temporary directory";
    std::filesystem::current_path(directory_);
#if defined(_WIN32)
    ::_putenv_s(kParentDirectory, directory_.string().c_str());
#endif
  }
  void TearDown() override {
    if (directory_.empty()) return;
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

 private:
#if defined(_WIN32)
  static constexpr const char* kParentDirectory = "ZENOTA_TEST_DIRECTORY";
#endif
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace zenota::testing_support
