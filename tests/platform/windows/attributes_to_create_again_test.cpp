// The decision after Windows refused to replace an existing zenota.txt
// (ERROR_ACCESS_DENIED): from the file's attributes to those of a second
// try, or none. Wine replaces hidden and system files with ordinary
// attributes, so the refusal itself shows only on Windows.

#include "platform/windows/attributes_to_create_again.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

namespace zenota::platform {
namespace {

TEST(AttributesToCreateAgain, HiddenOrSystemFilesOnlyWhenNeitherReadOnlyNorAFolder) {
  constexpr std::uint32_t kHidden = FILE_ATTRIBUTE_HIDDEN;
  constexpr std::uint32_t kSystem = FILE_ATTRIBUTE_SYSTEM;
  constexpr std::uint32_t kReadOnly = FILE_ATTRIBUTE_READONLY;
  constexpr std::uint32_t kFolder = FILE_ATTRIBUTE_DIRECTORY;
  constexpr std::uint32_t kArchive = FILE_ATTRIBUTE_ARCHIVE;
  const struct {
    const char* what;
    std::uint32_t existing;
    std::uint32_t again;  // 0: access denied stands
  } cases[] = {
      {"normal", FILE_ATTRIBUTE_NORMAL, 0},
      {"archive", kArchive, 0},
      {"hidden", kHidden, kHidden},
      {"hidden, archive", kHidden | kArchive, kHidden},
      {"system", kSystem, kSystem},
      {"hidden and system", kHidden | kSystem | kArchive, kHidden | kSystem},
      {"hidden and read-only", kHidden | kReadOnly, 0},
      {"system and read-only", kSystem | kReadOnly, 0},
      {"read-only", kReadOnly, 0},
      {"folder", kFolder, 0},
      {"hidden folder", kHidden | kFolder, 0},
      {"hidden, not indexed", kHidden | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, kHidden},
      {"attributes unknown", INVALID_FILE_ATTRIBUTES, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(attributes_to_create_again(c.existing), c.again);
  }
}

}  // namespace
}  // namespace zenota::platform
