#pragma once
// The system's file access with faults a test chooses: a disk that runs
// out of space after so many bytes (taking a write in part, as tmpfs and a
// file-size limit do, or refusing it whole, as ext4 does, perhaps using up
// some of the space meanwhile), and that tells its free space or not, writes taken a
// few bytes at a time, writes interrupted before they take anything, a
// failing close, a pipe in place of a regular file, and a call made just
// before a chosen write (to raise a signal there).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/platform.hpp"
#include "table/file_access.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#endif

namespace zenota::testing_support {

// The system's codes of a full disk, of a file grown beyond its limit, and
// of a failing device.
#if defined(_WIN32)
inline constexpr platform::NativeError kNoSpace = ERROR_DISK_FULL;
inline constexpr platform::NativeError kTooLarge = ERROR_HANDLE_DISK_FULL;
inline constexpr platform::NativeError kDeviceFailure = ERROR_GEN_FAILURE;
#else
inline constexpr platform::NativeError kNoSpace = ENOSPC;
inline constexpr platform::NativeError kTooLarge = EFBIG;
inline constexpr platform::NativeError kDeviceFailure = EIO;
#endif

struct Faults {
  // How a write that reaches past `space` is met.
  enum class Refusal {
    in_part,  // the bytes up to the limit are taken, the next attempt fails
    whole,    // nothing is taken, the attempt fails
  };
  std::optional<std::uint64_t> space{};  // bytes the file can hold; none: no limit
  Refusal refusal = Refusal::whole;
  platform::NativeError error = kNoSpace;  // of a write beyond the space
  // free_space tells the room left within `space` (from the furthest byte
  // written); false: the system's own free space, as a disk whose figure
  // says nothing of the limit.
  bool reports_space = false;
  // Space a refused write holds all the same until the next flush_file, as
  // ext4 with 1 KiB blocks holds a block of a write it refuses until its
  // journal's next commit, which a flush brings forward; for good when
  // flush_gives_back is false.
  std::uint64_t lost_on_refusal = 0;
  bool flush_gives_back = true;
  // A write is refused when it would leave less than this much of `space`,
  // which free_space counts as free all the same: the blocks a file system
  // needs for the file's own records (extent tree, journal).
  std::uint64_t reserve = 0;
  std::size_t most_per_write = 0;  // an attempt takes at most this much; 0: all
  int interrupt_every = 0;         // every n-th attempt is interrupted; 0: none
  bool as_pipe = false;            // create_file says not regular
  platform::NativeError close_error = platform::kNoError;
  // Called just before the write attempt of this number, counted from 1.
  int call_before_write = 0;
  void (*call)() = nullptr;
};

class FaultyFileAccess final : public FileAccess {
 public:
  explicit FaultyFileAccess(const Faults& faults) : faults_(faults) {}

  platform::OpenedFile create_file(const char* name) noexcept override {
    position_ = 0;
    end_ = 0;
    platform::OpenedFile opened = system_.create_file(name);
    if (faults_.as_pipe) opened.regular = false;
    return opened;
  }
  platform::WriteOutcome write_file(platform::File file,
                                    std::span<const char> data) noexcept override {
    const platform::WriteOutcome outcome = attempt(
        data, position_, [&](std::span<const char> d) { return system_.write_file(file, d); });
    position_ += outcome.written;
    return outcome;
  }
  platform::WriteOutcome write_file_at(platform::File file, std::span<const char> data,
                                       std::uint64_t offset) noexcept override {
    return attempt(data, offset,
                   [&](std::span<const char> d) { return system_.write_file_at(file, d, offset); });
  }
  // The room left within `space`, when it is reported; else the system's.
  std::uint64_t free_space(platform::File file) noexcept override {
    if (!faults_.space || !faults_.reports_space) return system_.free_space(file);
    return limit() > end_ ? limit() - end_ : 0;
  }
  void flush_file(platform::File file) noexcept override {
    ++flushes_;
    if (faults_.flush_gives_back) held_ = 0;
    system_.flush_file(file);
  }
  platform::NativeError close_file(platform::File file) noexcept override {
    const platform::NativeError error = system_.close_file(file);
    return faults_.close_error != platform::kNoError ? faults_.close_error : error;
  }

  int attempts() const { return attempts_; }
  int flushes() const { return flushes_; }

 private:
  template <typename Write>
  platform::WriteOutcome attempt(std::span<const char> data, std::uint64_t offset, Write write) {
    ++attempts_;
    if (attempts_ == faults_.call_before_write && faults_.call != nullptr) faults_.call();
    if (faults_.interrupt_every > 0 && attempts_ % faults_.interrupt_every == 0) {
      return {0, platform::kNoError, true};
    }
    std::size_t size = data.size();
    if (faults_.most_per_write > 0) size = std::min(size, faults_.most_per_write);
    if (faults_.space && offset + size > taken_up_to()) {
      const std::uint64_t room = offset < taken_up_to() ? taken_up_to() - offset : 0;
      if (room == 0 || faults_.refusal == Faults::Refusal::whole) {
        held_ += std::min(limit() > end_ ? limit() - end_ : 0, faults_.lost_on_refusal);
        return {0, faults_.error};
      }
      size = static_cast<std::size_t>(room);
    }
    const platform::WriteOutcome outcome = write(data.first(size));
    end_ = std::max(end_, offset + outcome.written);
    return outcome;
  }

  // Where the space ends now, less what refused writes hold.
  std::uint64_t limit() const { return *faults_.space - held_; }
  // How far a write may reach: the limit less the reserve.
  std::uint64_t taken_up_to() const {
    return limit() > faults_.reserve ? limit() - faults_.reserve : 0;
  }

  FileAccess& system_ = system_file_access();
  Faults faults_;
  std::uint64_t position_ = 0;  // of write_file
  std::uint64_t end_ = 0;       // the furthest byte written, plus one
  int attempts_ = 0;
  int flushes_ = 0;
  std::uint64_t held_ = 0;  // of `space`, by refused writes since the last flush
};

}  // namespace zenota::testing_support
