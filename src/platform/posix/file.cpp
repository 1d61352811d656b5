// The table file on POSIX systems: open(2), fstat(2), ftruncate(2),
// write(2), pwrite(2), close(2); its locks in file_lock.cpp.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/mount.h>
#else
#include <sys/statvfs.h>
#endif

#include <cerrno>
#include <string_view>

#include "platform/platform.hpp"
#include "platform/posix/file_lock.hpp"
#include "platform/posix/free_space_figure.hpp"

namespace zenota::platform {
namespace {

// Ordinary attributes: read and write for everyone the umask allows.
constexpr mode_t kFileMode = 0666;

// The lowest descriptor that is not a standard one.
constexpr int kFirstFreeDescriptor = STDERR_FILENO + 1;

int descriptor(File file) { return static_cast<int>(file); }

NativeError last_error() { return static_cast<NativeError>(errno); }

// One attempt's outcome from what write(2) or pwrite(2) returned.
WriteOutcome outcome_of(ssize_t n) {
  if (n > 0) return {static_cast<std::size_t>(n), kNoError};
  if (n < 0 && errno == EINTR) return {0, kNoError, true};
  // Taking nothing without an error: the disk takes nothing more.
  return {0, n < 0 ? last_error() : static_cast<NativeError>(ENOSPC)};
}

// Moves fd to a descriptor above the standard ones, so that nothing meant
// for a closed standard output (the failure message) lands in the table.
// Returns the new descriptor, or -1 with errno set, fd closed either way.
// At a limit of open files that leaves no descriptor above them, fcntl
// reports that as EINVAL (its argument is beyond the limit): there is no
// descriptor to spare, as EMFILE says.
int above_standard_descriptors(int fd) {
  if (fd >= kFirstFreeDescriptor) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  const int error = moved < 0 && errno == EINVAL ? EMFILE : errno;
  ::close(fd);
  errno = error;
  return moved;
}

// Closes fd after a failed step of create_file; the outcome of that step.
OpenedFile failed(int fd, NativeError error) {
  ::close(fd);
  return {kNoFile, error};
}

}  // namespace

OpenedFile create_file(const char* name, std::string_view waiting_notice) noexcept {
  // Not truncated on opening: another run may hold the file, and its table
  // stays whole until that run has closed it.
  int fd = -1;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) fd = above_standard_descriptors(fd);
  if (fd < 0) return {kNoFile, last_error()};
  lock_exclusively(fd, waiting_notice);
  // A file whose kind cannot be told (fstat failing with EIO on a network or
  // FUSE file system) is neither truncated nor written: an earlier table in
  // it stays whole.
  struct stat status {};
  if (::fstat(fd, &status) != 0) return failed(fd, last_error());
  const bool regular = S_ISREG(status.st_mode);
  if (regular) {
    int truncated = -1;
    do {
      truncated = ::ftruncate(fd, 0);
    } while (truncated != 0 && errno == EINTR);
    if (truncated != 0) return failed(fd, last_error());
  }
  return {fd, kNoError, regular};
}

WriteOutcome write_file(File file, std::span<const char> data) noexcept {
  return outcome_of(::write(descriptor(file), data.data(), data.size()));
}

WriteOutcome write_file_at(File file, std::span<const char> data, std::uint64_t offset) noexcept {
  return outcome_of(
      ::pwrite(descriptor(file), data.data(), data.size(), static_cast<off_t>(offset)));
}

std::uint64_t free_space(File file) noexcept {
#if defined(__APPLE__)
  // macOS's statvfs counts blocks in 32 bits (fsblkcnt_t is unsigned int),
  // so a large disk's figures wrap; fstatfs's are 64-bit, in f_bsize units.
  struct statfs status {};
  if (::fstatfs(descriptor(file), &status) != 0) return kFreeSpaceUnknown;
  const std::uint64_t unit = status.f_bsize;
#else
  struct statvfs status {};
  if (::fstatvfs(descriptor(file), &status) != 0) return kFreeSpaceUnknown;
  const std::uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
#endif
  return free_space_figure(unit, status.f_bavail, status.f_blocks);
}

void flush_file(File file) noexcept { ::fsync(descriptor(file)); }

NativeError close_file(File file) noexcept {
  // Linux releases the descriptor even when close reports EINTR, so that is
  // not a failure, and retrying could close a descriptor opened since.
  if (::close(descriptor(file)) != 0 && errno != EINTR) return last_error();
  return kNoError;
}

}  // namespace zenota::platform
