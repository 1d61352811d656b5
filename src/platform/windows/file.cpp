// The table file on Windows: CreateFileW, LockFileEx, SetEndOfFile,
// WriteFile, GetDiskFreeSpaceExW, CloseHandle.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// A File holds the HANDLE's value.
HANDLE handle_of(File file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

NativeError last_error() { return static_cast<NativeError>(::GetLastError()); }

// The byte that every run locks, far beyond the largest table (about 1.3 MB):
// a lock over the table itself would stop other programs reading it. The
// POSIX build locks the same byte (platform/posix/file.cpp), which wine,
// Samba and NFS carry between the two.
constexpr std::uint64_t kLockedByte = std::uint64_t{1} << 40U;

// Writes text to standard error when that is a console; nothing else.
void say_on_console(std::string_view text) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == nullptr || error == INVALID_HANDLE_VALUE || ::GetConsoleMode(error, &mode) == 0) {
    return;  // a file, a pipe, or none
  }
  DWORD taken = 0;
  ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &taken, nullptr);
}

// Waits for the exclusive lock on kLockedByte, saying first, when another
// run holds it, that the run waits. Where the file system has no locks the
// file is used unlocked: no run is refused for want of a lock.
void lock_exclusively(HANDLE handle, std::string_view waiting_notice) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(kLockedByte & 0xFFFF'FFFFU);
  where.OffsetHigh = static_cast<DWORD>(kLockedByte >> 32U);
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) !=
      0) {
    return;
  }
  if (::GetLastError() != ERROR_LOCK_VIOLATION) return;  // no locks here
  say_on_console(waiting_notice);
  ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where);
}

// Closes the handle after a failed step of create_file, whose error
// GetLastError holds; the outcome of that step.
OpenedFile failed(HANDLE handle) {
  const NativeError error = last_error();
  ::CloseHandle(handle);
  return {kNoFile, error};
}

// The most one WriteFile call is asked to take; its count is a DWORD.
constexpr std::size_t kLargestWrite = 1U << 30;

// The loop of write_file and write_file_at: `write_some(data, size, done,
// taken)` writes part of what is left after `done` bytes.
template <typename WriteSome>
WriteOutcome write_all(std::span<const char> data, WriteSome write_some) noexcept {
  WriteOutcome outcome;
  while (outcome.written < data.size()) {
    const std::size_t left = data.size() - outcome.written;
    const auto size = static_cast<DWORD>(left < kLargestWrite ? left : kLargestWrite);
    DWORD taken = 0;
    if (!write_some(data.data() + outcome.written, size, outcome.written, &taken)) {
      outcome.error = last_error();
      return outcome;
    }
    if (taken == 0) {  // the disk takes nothing more
      outcome.error = ERROR_DISK_FULL;
      return outcome;
    }
    outcome.written += taken;
  }
  return outcome;
}

}  // namespace

OpenedFile create_file(const char* name, std::string_view waiting_notice) noexcept {
  // The name in the system's ANSI code page, as the C runtime gave the
  // arguments; room for any path the ANSI calls take.
  std::array<wchar_t, MAX_PATH> wide{};
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, wide.data(),
                            static_cast<int>(wide.size())) == 0) {
    return {kNoFile, last_error()};
  }
  // Others may read (and write) the table while it is being written, as on
  // POSIX systems; the handle is not inherited (no security attributes).
  // Not truncated on opening: another run may hold the file, and its table
  // stays whole until that run has closed it.
  const HANDLE handle =
      ::CreateFileW(wide.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, last_error()};
  lock_exclusively(handle, waiting_notice);
  // A file whose kind cannot be told is neither emptied nor written: an
  // earlier table in it stays whole.
  ::SetLastError(NO_ERROR);
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return failed(handle);
  const bool regular = type == FILE_TYPE_DISK;
  // The handle's position is at the start: the end of the file moves there.
  if (regular && ::SetEndOfFile(handle) == 0) return failed(handle);
  return {reinterpret_cast<File>(handle), kNoError, regular};
}

WriteOutcome write_file(File file, std::span<const char> data) noexcept {
  return write_all(data, [file](const char* from, DWORD size, std::size_t /*done*/, DWORD* taken) {
    return ::WriteFile(handle_of(file), from, size, taken, nullptr) != 0;
  });
}

// The first figure of GetDiskFreeSpaceExW: what this user may still write
// (less than the volume's free space under a quota). zenota.txt is always
// made in the current folder, so that folder's volume is the file's.
std::uint64_t free_space(File /*file*/) noexcept {
  ULARGE_INTEGER available{};
  if (::GetDiskFreeSpaceExW(L".", &available, nullptr, nullptr) == 0) return kFreeSpaceUnknown;
  return available.QuadPart;
}

void flush_file(File file) noexcept { ::FlushFileBuffers(handle_of(file)); }

WriteOutcome write_file_at(File file, std::span<const char> data, std::uint64_t offset) noexcept {
  // A write at an OVERLAPPED offset on a handle opened for synchronous use
  // moves the file pointer to its end: put it back where it was.
  LARGE_INTEGER position{};
  const bool have_position =
      ::SetFilePointerEx(handle_of(file), LARGE_INTEGER{}, &position, FILE_CURRENT) != 0;
  const WriteOutcome outcome =
      write_all(data, [file, offset](const char* from, DWORD size, std::size_t done, DWORD* taken) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFF'FFFFU);
        where.OffsetHigh = static_cast<DWORD>(at >> 32U);
        return ::WriteFile(handle_of(file), from, size, taken, &where) != 0;
      });
  if (have_position) {
    const DWORD error = ::GetLastError();
    ::SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN);
    ::SetLastError(error);
  }
  return outcome;
}

NativeError close_file(File file) noexcept {
  if (::CloseHandle(handle_of(file)) == 0) return last_error();
  return kNoError;
}

}  // namespace zenota::platform
