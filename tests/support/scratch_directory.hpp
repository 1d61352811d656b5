#pragma once
// A fresh directory for one test, and the files in it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zenota::testing_support {

// The names of scratch directories begin with this.
inline constexpr std::string_view kScratchPrefix = "zenota-test-";

// Created empty under the system's temporary directory, readable and
// searchable by everyone (so that a run as another user can enter it);
// removed with everything in it at the end, whatever its modes became.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or nullopt when it does not exist.
std::optional<std::string> read_file(const std::filesystem::path& path);

void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace zenota::testing_support
