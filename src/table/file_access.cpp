/*
 * Forwards each file operation to the platform function of the same name, for code that holds only
 * a FileAccess reference. The forwarding object keeps no state: the open file is known only by the
 * handle that the caller passes back in.
 */
#include "table/file_access.hpp"

#include "table/waiting_notice.hpp"

namespace zenota {
namespace {

class SystemFileAccess final : public FileAccess {
 public:
  platform::OpenedFile create_file(const char* name) noexcept override {
    return platform::create_file(name, kWaitingNotice);
  }
  platform::WriteOutcome write_file(platform::File file,
                                    std::span<const char> data) noexcept override {
    return platform::write_file(file, data);
  }
  platform::WriteOutcome write_file_at(platform::File file, std::span<const char> data,
                                       std::uint64_t offset) noexcept override {
    return platform::write_file_at(file, data, offset);
  }
  std::uint64_t free_space(platform::File file) noexcept override {
    return platform::free_space(file);
  }
  void flush_file(platform::File file) noexcept override { platform::flush_file(file); }
  platform::NativeError close_file(platform::File file) noexcept override {
    return platform::close_file(file);
  }
};

}  // namespace

FileAccess& system_file_access() noexcept {
  // Built on the first call and shared by every caller; the base's protected destructor keeps
  // callers from deleting it through the reference.
  static SystemFileAccess system;
  return system;
}

}  // namespace zenota
