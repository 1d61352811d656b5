// The table file on Windows: CreateFileW, WriteFile, CloseHandle.

#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/platform.hpp"
#include "platform/windows/attributes_to_create_again.hpp"

namespace zenota::platform {
namespace {

// A File holds the HANDLE's value.
HANDLE handle_of(File file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr)
}

NativeError last_error() { return static_cast<NativeError>(::GetLastError()); }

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

OpenedFile create_file(const char* name) noexcept {
  // The name in the system's ANSI code page, as the C runtime gave the
  // arguments; room for any path the ANSI calls take.
  std::array<wchar_t, MAX_PATH> wide{};
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, wide.data(),
                            static_cast<int>(wide.size())) == 0) {
    return {kNoFile, last_error()};
  }
  // Others may read (and write) the table while it is being written, as on
  // POSIX systems; the handle is not inherited (no security attributes).
  const auto create = [&wide](DWORD attributes) {
    return ::CreateFileW(wide.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         CREATE_ALWAYS, attributes, nullptr);
  };
  HANDLE handle = create(FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    // Perhaps a hidden or system file, which only its own attributes replace.
    const DWORD again = attributes_to_create_again(::GetFileAttributesW(wide.data()));
    ::SetLastError(ERROR_ACCESS_DENIED);
    if (again != 0) handle = create(again);
  }
  if (handle == INVALID_HANDLE_VALUE) return {kNoFile, last_error()};
  return {reinterpret_cast<File>(handle), kNoError};
}

bool is_regular_file(File file) noexcept {
  return ::GetFileType(handle_of(file)) == FILE_TYPE_DISK;
}

WriteOutcome write_file(File file, std::span<const char> data) noexcept {
  return write_all(data, [file](const char* from, DWORD size, std::size_t /*done*/, DWORD* taken) {
    return ::WriteFile(handle_of(file), from, size, taken, nullptr) != 0;
  });
}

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
