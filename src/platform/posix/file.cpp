// The table file on POSIX systems: open(2), write(2), pwrite(2), close(2).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Ordinary attributes: read and write for everyone the umask allows.
constexpr mode_t kFileMode = 0666;

int descriptor(File file) { return static_cast<int>(file); }

NativeError last_error() { return static_cast<NativeError>(errno); }

// The loop of write_file and write_file_at: `write_some(data, size, done)`
// writes part of what is left after `done` bytes.
template <typename WriteSome>
WriteOutcome write_all(std::span<const char> data, WriteSome write_some) noexcept {
  WriteOutcome outcome;
  while (outcome.written < data.size()) {
    const ssize_t n =
        write_some(data.data() + outcome.written, data.size() - outcome.written, outcome.written);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = last_error();
      return outcome;
    }
    if (n == 0) {  // the disk takes nothing more
      outcome.error = ENOSPC;
      return outcome;
    }
    outcome.written += static_cast<std::size_t>(n);
  }
  return outcome;
}

}  // namespace

OpenedFile create_file(const char* name) noexcept {
  int fd = -1;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {kNoFile, last_error()};
  return {fd, kNoError};
}

bool is_regular_file(File file) noexcept {
  struct stat status {};
  return ::fstat(descriptor(file), &status) == 0 && S_ISREG(status.st_mode);
}

WriteOutcome write_file(File file, std::span<const char> data) noexcept {
  return write_all(data, [file](const char* from, std::size_t size, std::size_t /*done*/) {
    return ::write(descriptor(file), from, size);
  });
}

WriteOutcome write_file_at(File file, std::span<const char> data, std::uint64_t offset) noexcept {
  return write_all(data, [file, offset](const char* from, std::size_t size, std::size_t done) {
    return ::pwrite(descriptor(file), from, size, static_cast<off_t>(offset + done));
  });
}

NativeError close_file(File file) noexcept {
  // Linux releases the descriptor even when close reports EINTR, so that is
  // not a failure, and retrying could close a descriptor opened since.
  if (::close(descriptor(file)) != 0 && errno != EINTR) return last_error();
  return kNoError;
}

}  // namespace zenota::platform
