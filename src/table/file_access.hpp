#pragma once
// How the table writer reaches its file: through the system's calls
// (platform/platform.hpp), or through a stand-in of a test that wraps them
// and makes chosen writes short, refused, interrupted or failing.

#include <cstdint>
#include <span>

#include "platform/platform.hpp"

namespace zenota {

// Each function does what the platform function of the same name does
// (create_file, with the notice of table/waiting_notice.hpp while it waits
// for another run; write_file, write_file_at, free_space, flush_file,
// close_file),
// with its async-signal-safety: writes are single attempts, which the
// writer continues and retries.
class FileAccess {
 public:
  virtual platform::OpenedFile create_file(const char* name) noexcept = 0;
  virtual platform::WriteOutcome write_file(platform::File file,
                                            std::span<const char> data) noexcept = 0;
  virtual platform::WriteOutcome write_file_at(platform::File file, std::span<const char> data,
                                               std::uint64_t offset) noexcept = 0;
  virtual std::uint64_t free_space(platform::File file) noexcept = 0;
  virtual void flush_file(platform::File file) noexcept = 0;
  virtual platform::NativeError close_file(platform::File file) noexcept = 0;

 protected:
  FileAccess() = default;
  FileAccess(const FileAccess&) = default;
  FileAccess& operator=(const FileAccess&) = default;
  ~FileAccess() = default;
};

// The system's own calls.
FileAccess& system_file_access() noexcept;

}  // namespace zenota
