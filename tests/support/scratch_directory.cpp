/*
 * Claims a directory by creating it under random names until one is new, and on destruction gives
 * the owner back access to the tree before deleting it. The two free functions move whole files in
 * binary mode, so a CR LF stays two bytes on Windows too.
 */
#include "support/scratch_directory.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace zenota::testing_support {
namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  // A name no other test holds: create_directory is false for one that
  // exists.
  std::random_device seed;
  std::mt19937_64 random(seed());
  // An empty path_ means no name is claimed yet, so the first success ends the loop.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / (std::string(kScratchPrefix) + std::to_string(random()));
    if (fs::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("no fresh directory under the temporary directory");
  // Replaces the mode rather than adding to it, giving 0755 even under a umask of 077.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!fs::exists(path_, ignored)) return;
  // A test may have taken away write access somewhere inside.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_directory(ignored)) {
      // The iterator enters a directory only when it advances, so access restored here comes in
      // time for the descent.
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Any failure to open gives nullopt, while an empty file gives an empty string.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // A failed open also ends here, since writing to a failed stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zenota::testing_support
