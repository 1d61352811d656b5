#pragma once
// A file access that keeps the one file's bytes in memory: for tests and
// benchmarks of what the program writes without the kernel's share. As a
// regular file (batches at offsets) or as a pipe (one write per block,
// appended); every write is taken whole.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/platform.hpp"
#include "table/file_access.hpp"

namespace zenota::testing_support {

class MemoryFileAccess final : public FileAccess {
 public:
  explicit MemoryFileAccess(bool as_pipe = false) : as_pipe_(as_pipe) {}

  platform::OpenedFile create_file(const char* name) noexcept override {
    name_ = name;
    bytes_.clear();  // keeps its capacity, so that a benchmark's tables allocate once
    ++creates_;
    return {kTheFile, platform::kNoError, !as_pipe_};
  }
  platform::WriteOutcome write_file(platform::File /*file*/,
                                    std::span<const char> data) noexcept override {
    bytes_.append(data.data(), data.size());
    return {data.size()};
  }
  platform::WriteOutcome write_file_at(platform::File /*file*/, std::span<const char> data,
                                       std::uint64_t offset) noexcept override {
    const auto at = static_cast<std::size_t>(offset);
    if (bytes_.size() < at + data.size()) bytes_.resize(at + data.size());
    std::memcpy(bytes_.data() + at, data.data(), data.size());
    return {data.size()};
  }
  // Memory has no limit the writer need look out for.
  std::uint64_t free_space(platform::File /*file*/) noexcept override {
    return platform::kFreeSpaceUnknown;
  }
  void flush_file(platform::File /*file*/) noexcept override {}
  platform::NativeError close_file(platform::File /*file*/) noexcept override {
    ++closes_;
    return platform::kNoError;
  }

  const std::string& bytes() const { return bytes_; }
  const std::string& name() const { return name_; }
  int creates() const { return creates_; }
  int closes() const { return closes_; }

 private:
  static constexpr platform::File kTheFile = 3;
  bool as_pipe_;
  std::string name_;
  std::string bytes_;
  int creates_ = 0;
  int closes_ = 0;
};

}  // namespace zenota::testing_support
