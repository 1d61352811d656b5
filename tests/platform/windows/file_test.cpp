// The table file through the Windows calls, on the file system that runs
// the tests (wine's, in CI): what creating fails with, and writes at an
// offset that leave the file's position alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"
#include "support/scratch_current_directory.hpp"
#include "table/table_layout.hpp"

namespace zenota::platform {
namespace {

namespace fs = std::filesystem;
using table_layout::kFileName;

class WindowsFileTest : public testing_support::ScratchCurrentDirectory {
 protected:
  static std::string text_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// CreateFileW's own codes, and the program's numbers for them.
TEST_F(WindowsFileTest, CreationFailsWithTheSystemsCode) {
  fs::create_directory("folder");
  fs::create_directory(std::string("folder\\") + kFileName);
  const struct {
    const char* name;
    NativeError error;
    int failure;
  } cases[] = {
      {"no such folder\\zenota.txt", ERROR_PATH_NOT_FOUND, kFailurePathNotFound},
      {"folder\\zenota.txt", ERROR_ACCESS_DENIED, kFailureAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedFile opened = create_file(c.name, "");
    EXPECT_EQ(opened.file, kNoFile);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(file_failure_number(opened.error), c.failure);
  }
}

// CREATE_ALWAYS over an existing file: it is emptied, and its creation
// reports no error (the "already exists" of a successful call is not one).
TEST_F(WindowsFileTest, CreationReplacesAnExistingFile) {
  std::ofstream(kFileName, std::ios::binary) << std::string(1000, 'x');
  const OpenedFile opened = create_file(kFileName, "");
  ASSERT_NE(opened.file, kNoFile);
  EXPECT_EQ(opened.error, kNoError);
  EXPECT_TRUE(opened.regular);
  EXPECT_EQ(close_file(opened.file), kNoError);
  EXPECT_EQ(fs::file_size(kFileName), 0U);
}

// write_file_at puts its bytes at the offset and leaves the position where
// write_file left it; writing the same bytes there again changes nothing.
TEST_F(WindowsFileTest, WritesAtAnOffsetLeaveThePosition) {
  const OpenedFile opened = create_file(kFileName, "");
  ASSERT_NE(opened.file, kNoFile);
  constexpr std::string_view kStart = "0123456789";
  constexpr std::string_view kOver = "abc";
  constexpr std::string_view kAfter = "XY";
  EXPECT_EQ(write_file(opened.file, kStart).written, kStart.size());
  for (int again = 0; again < 2; ++again) {
    const WriteOutcome at = write_file_at(opened.file, kOver, 2);
    EXPECT_EQ(at.written, kOver.size());
    EXPECT_EQ(at.error, kNoError);
  }
  EXPECT_EQ(write_file_at(opened.file, kAfter, 12).written, kAfter.size());
  constexpr std::string_view kNext = "!";
  EXPECT_EQ(write_file(opened.file, kNext).written, kNext.size());  // at the position, 10
  EXPECT_EQ(close_file(opened.file), kNoError);
  EXPECT_EQ(text_of(kFileName), std::string("01abc56789!") + '\0' + "XY");
}

// A pipe is no disk file: it gets the table block by block, and is not
// emptied.
TEST(WindowsFile, PipeIsNotARegularFile) {
  constexpr const char* kPipeName = "\\\\.\\pipe\\zenota-file-test";
  const HANDLE server =
      ::CreateNamedPipeA(kPipeName, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const OpenedFile opened = create_file(kPipeName, "");
  ASSERT_NE(opened.file, kNoFile) << "error " << opened.error;
  EXPECT_FALSE(opened.regular);
  EXPECT_EQ(close_file(opened.file), kNoError);
  ::CloseHandle(server);
}

}  // namespace
}  // namespace zenota::platform
