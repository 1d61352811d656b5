#include "fault_injection.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#if defined(ZENOTA_LINUX_TESTS)
#include <sys/mount.h>
#include <sys/ptrace.h>
#endif
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "table/table_layout.hpp"

namespace zenota::e2e {
#if defined(ZENOTA_LINUX_TESTS)

namespace {

// The flags of the mount that holds `directory` that a remount of a bind
// mount of it must keep: in a user namespace they are locked, and a remount
// that drops one is refused.
unsigned long kept_mount_flags(const std::string& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return 0;
  constexpr std::pair<unsigned long, unsigned long> kKept[] = {
      {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
      {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME},
  };
  unsigned long flags = 0;
  for (const auto& [statvfs_flag, mount_flag] : kKept) {
    if ((info.f_flag & statvfs_flag) != 0) flags |= mount_flag;
  }
  return flags;
}

// Writes all of text to the existing file at path; false on any failure.
bool write_text(const char* path, std::string_view text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

ReadOnlyMount plan_read_only_mount(const std::string& directory) {
  ReadOnlyMount plan;
  plan.directory = directory;
  plan.own_user_namespace = ::geteuid() != 0;
  plan.uid_map = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1\n";
  plan.gid_map = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1\n";
  plan.kept_mount_flags = kept_mount_flags(directory);
  return plan;
}

MountFailure mount_directory_read_only(const ReadOnlyMount& plan) {
  if (plan.own_user_namespace) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", plan.uid_map) ||
        !write_text("/proc/self/gid_map", plan.gid_map)) {
      return MountFailure::namespace_;
    }
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return MountFailure::namespace_;
  }
  // Private first: a mount made below a shared mount would propagate back
  // into the namespace of the test.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return MountFailure::namespace_;
  }
  const char* directory = plan.directory.c_str();
  if (::mount(directory, directory, nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, directory, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | plan.kept_mount_flags,
              nullptr) != 0) {
    return MountFailure::mount;
  }
  return MountFailure::none;
}

namespace {

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// ptrace takes its data argument, a number for most requests, as a pointer.
void* ptrace_data(std::uintptr_t value) {
  return reinterpret_cast<void*>(value);  // NOLINT(performance-no-int-to-ptr)
}

// Whether a system call that the traced program enters opens zenota.txt:
// one of the open calls, with the name as its path, read from the
// program's memory.
bool opens_table_file(pid_t pid, const __ptrace_syscall_info& call) {
  std::uint64_t path = 0;
  switch (call.entry.nr) {
#ifdef SYS_open
    case SYS_open:
    case SYS_creat:
      path = call.entry.args[0];
      break;
#endif
    case SYS_openat:
#ifdef SYS_openat2
    case SYS_openat2:
#endif
      path = call.entry.args[1];
      break;
    default:
      return false;
  }
  constexpr std::string_view kName{table_layout::kFileName};
  std::array<char, kName.size() + 1> text{};  // with the terminating NUL
  iovec local{text.data(), text.size()};
  iovec remote{ptrace_data(static_cast<std::uintptr_t>(path)), text.size()};
  return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(text.size()) &&
         std::string_view(text.data(), text.size()) == std::string_view(kName.data(), text.size());
}

}  // namespace

TraceOutcome trace_to_table_open_and_limit_files(pid_t pid, rlim_t limit) {
  TraceOutcome outcome;
  const auto give_up = [&outcome, pid](const char* what) {
    outcome.error = std::string(what) + ": " + std::strerror(errno);
    ::kill(pid, SIGKILL);
    outcome.end_status = wait_for(pid);
    return outcome;
  };
  // The first stop is the SIGTRAP of the exec; a child that ends before it
  // failed a step before exec, and has said which.
  int status = wait_for(pid);
  if (!WIFSTOPPED(status)) {
    outcome.end_status = status;
    return outcome;
  }
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               ptrace_data(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
    return give_up("PTRACE_SETOPTIONS");
  }
  int pending_signal = 0;  // handed on to the program; the SIGTRAP of the exec is not
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr,
                 ptrace_data(static_cast<std::uintptr_t>(pending_signal))) != 0) {
      return give_up("PTRACE_SYSCALL");
    }
    status = wait_for(pid);
    if (!WIFSTOPPED(status)) {  // it ended without creating zenota.txt
      outcome.end_status = status;
      return outcome;
    }
    pending_signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {  // a signal, not a system call
      pending_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, ptrace_data(sizeof call), &call) <= 0) {
      return give_up("PTRACE_GET_SYSCALL_INFO");
    }
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY || !opens_table_file(pid, call)) continue;
    // The open has not yet taken a descriptor; it goes on under the limit.
    const rlimit lowered{limit, limit};
    if (::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr) != 0) return give_up("prlimit");
    if (::ptrace(PTRACE_DETACH, pid, nullptr, nullptr) != 0) return give_up("PTRACE_DETACH");
    return outcome;
  }
}

TraceOutcome trace_and_send_during_handler(pid_t pid, int first, int second) {
  TraceOutcome outcome;
  const auto give_up = [&outcome, pid](const std::string& what) {
    outcome.error = what;
    ::kill(pid, SIGKILL);
    outcome.end_status = wait_for(pid);
    return outcome;
  };
  int status = wait_for(pid);  // the SIGTRAP of the exec, as above
  if (!WIFSTOPPED(status)) {
    outcome.end_status = status;
    return outcome;
  }
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               ptrace_data(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
    return give_up(std::string("PTRACE_SETOPTIONS: ") + std::strerror(errno));
  }
  int pending_signal = 0;
  int writes_at = 0;  // pwrite calls entered
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr,
                 ptrace_data(static_cast<std::uintptr_t>(pending_signal))) != 0) {
      return give_up(std::string("PTRACE_SYSCALL: ") + std::strerror(errno));
    }
    status = wait_for(pid);
    if (!WIFSTOPPED(status)) {
      outcome.end_status = status;
      if (writes_at < 2) outcome.error = "the program made fewer than two writes at an offset";
      return outcome;
    }
    pending_signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pending_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, ptrace_data(sizeof call), &call) <= 0) {
      return give_up(std::string("PTRACE_GET_SYSCALL_INFO: ") + std::strerror(errno));
    }
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY || call.entry.nr != SYS_pwrite64) continue;
    ++writes_at;
    if (writes_at == 1) ::kill(pid, first);
    if (writes_at == 2) ::kill(pid, second);
  }
}

TraceOutcome trace_and_list_calls(pid_t pid, std::vector<EnteredCall>& calls) {
  TraceOutcome outcome;
  const auto give_up = [&outcome, pid](const std::string& what) {
    outcome.error = what + ": " + std::strerror(errno);
    ::kill(pid, SIGKILL);
    outcome.end_status = wait_for(pid);
    return outcome;
  };
  int status = wait_for(pid);  // the SIGTRAP of the exec, as above
  if (!WIFSTOPPED(status)) {
    outcome.end_status = status;
    return outcome;
  }
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               ptrace_data(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
    return give_up("PTRACE_SETOPTIONS");
  }
  int pending_signal = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr,
                 ptrace_data(static_cast<std::uintptr_t>(pending_signal))) != 0) {
      return give_up("PTRACE_SYSCALL");
    }
    status = wait_for(pid);
    if (!WIFSTOPPED(status)) {
      outcome.end_status = status;
      return outcome;
    }
    pending_signal = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pending_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, ptrace_data(sizeof call), &call) <= 0) {
      return give_up("PTRACE_GET_SYSCALL_INFO");
    }
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    calls.push_back({call.entry.nr, {call.entry.args[0], call.entry.args[1], call.entry.args[2]}});
  }
}

#else  // the mount namespace, the tracer and prlimit are Linux's

ReadOnlyMount plan_read_only_mount(const std::string& directory) {
  ReadOnlyMount plan;
  plan.directory = directory;
  return plan;
}

MountFailure mount_directory_read_only(const ReadOnlyMount& /*plan*/) {
  errno = ENOSYS;
  return MountFailure::namespace_;
}

namespace {

// The child failed its step of PTRACE_TRACEME (ProgramProcess) and has
// said so: it is only collected.
TraceOutcome untraced(pid_t pid) {
  TraceOutcome outcome;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.end_status = status;
  return outcome;
}

}  // namespace

TraceOutcome trace_to_table_open_and_limit_files(pid_t pid, rlim_t /*limit*/) {
  return untraced(pid);
}

TraceOutcome trace_and_send_during_handler(pid_t pid, int /*first*/, int /*second*/) {
  return untraced(pid);
}

TraceOutcome trace_and_list_calls(pid_t pid, std::vector<EnteredCall>& /*calls*/) {
  return untraced(pid);
}

#endif  // ZENOTA_LINUX_TESTS

namespace {

// Reads away what waits on a non-blocking descriptor.
void drain(int fd) {
  std::array<char, 4096> buffer;
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace

bool stop_terminal_output(int master, int slave) {
  // The stop character is handled asynchronously, so probe: a non-blocking
  // write to the terminal fails with EAGAIN once its output is stopped. A
  // probe that still gets through is read away again.
  termios mode{};
  ::tcgetattr(slave, &mode);
  const char stop = static_cast<char>(mode.c_cc[VSTOP]);
  if (::write(master, &stop, 1) != 1) return false;
  std::array<char, 64> name{};
  if (::ptsname_r(master, name.data(), name.size()) != 0) return false;
  const int probe = ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) return false;
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  bool stopped = false;
  for (int attempt = 0; attempt < 1000 && !stopped; ++attempt) {
    if (::write(probe, "x", 1) < 0 && errno == EAGAIN) {
      stopped = true;
    } else {
      drain(master);
      ::usleep(1000);
    }
  }
  ::fcntl(master, F_SETFL, 0);
  ::close(probe);
  return stopped;
}

void resume_terminal_output(int master, int slave) {
  termios mode{};
  ::tcgetattr(slave, &mode);
  const char start = static_cast<char>(mode.c_cc[VSTART]);
  [[maybe_unused]] const ssize_t n = ::write(master, &start, 1);
}

#if defined(ZENOTA_LINUX_TESTS)  // the file system images

namespace {

// Runs a command line through the shell; false unless it exits with 0.
bool run_command(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Allocates `size` bytes to a new file at path and syncs it; false on
// failure.
bool allocate_filler(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool allocated = ::posix_fallocate(fd, 0, static_cast<off_t>(size)) == 0;
  return ::fsync(fd) == 0 && ::close(fd) == 0 && allocated;
}

struct FileSystemMaking {
  std::uint64_t image_bytes;
  const char* mkfs;           // the command, to which the image's path is added
  const char* mount_options;  // beside loop
};

// Blocks allocated as they are written rather than when the system writes
// them back, which another process's sync may start at any moment: the
// same writes then use the same blocks on two copies of the file system.
// (ext4 with 1 KiB blocks also loses a block to a refused write this way.)
// The journal commits once a minute instead of every 5 s: a block that a
// refused write took and gave back is free again only after the next
// commit, so that a run of a second or two meets the loss whenever the
// machine's load, and not only when no commit falls between the refusal
// and the next write.
constexpr const char* kExt4MountOptions = ",nodelalloc,commit=60";

FileSystemMaking making_of(FileSystem kind) {
  switch (kind) {
    case FileSystem::ext4_1k:
      return {64U << 20U, "mkfs.ext4 -q -F -m 0 -b 1024 -E nodiscard", kExt4MountOptions};
    case FileSystem::ext4_4k:
      return {64U << 20U, "mkfs.ext4 -q -F -m 0 -b 4096 -E nodiscard", kExt4MountOptions};
    case FileSystem::xfs:
      return {300U << 20U, "mkfs.xfs -q -f -K", ""};
    case FileSystem::btrfs:
      return {128U << 20U, "mkfs.btrfs -q -f -K", ""};
  }
  return {};
}

std::uint64_t available_bytes(const std::filesystem::path& directory) {
  struct statvfs info {};
  if (::statvfs(directory.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace

#endif  // ZENOTA_LINUX_TESTS

const char* name_of(FileSystem kind) {
  switch (kind) {
    case FileSystem::ext4_1k:
      return "ext4 with 1 KiB blocks";
    case FileSystem::ext4_4k:
      return "ext4 with 4 KiB blocks";
    case FileSystem::xfs:
      return "xfs";
    case FileSystem::btrfs:
      return "btrfs";
  }
  return "?";
}

#if defined(ZENOTA_LINUX_TESTS)

FileSystemImage::FileSystemImage(const std::filesystem::path& where, FileSystem kind,
                                 std::uint64_t free_bytes, const std::string& empty_file) {
  if (::geteuid() != 0) {
    error_ = "mounting a loop device needs root";
    return;
  }
  const FileSystemMaking making = making_of(kind);
  const std::string image = (where / "disk.img").string();
  mount_point_ = where / "disk";
  std::filesystem::create_directory(mount_point_);
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(making.image_bytes)) != 0 || ::close(fd) != 0) {
    error_ = std::string("cannot make the image file: ") + std::strerror(errno);
    return;
  }
  if (!run_command(std::string(making.mkfs) + " " + image)) {
    error_ = std::string(making.mkfs) + " failed or is missing";
    return;
  }
  if (!run_command(std::string("mount -o loop") + making.mount_options + " " + image + " " +
                   mount_point_.string())) {
    error_ = "mount -o loop failed (no loop device, or not allowed here)";
    return;
  }
  mounted_ = true;
  const int empty =
      ::open((mount_point_ / empty_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (empty < 0 || ::close(empty) != 0) {
    error_ = "cannot make " + empty_file;
    return;
  }
  const std::uint64_t available = available_bytes(mount_point_);
  if (available <= free_bytes ||
      !allocate_filler((mount_point_ / "filler").string(), available - free_bytes)) {
    error_ = "cannot fill the file system";
  }
  // Only this file system: a sync of every one would write back those of
  // other tests in the middle of their runs.
  const int root = ::open(mount_point_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root >= 0) {
    ::syncfs(root);
    ::close(root);
  }
}

FileSystemImage::~FileSystemImage() {
  if (mounted_) run_command("umount " + mount_point_.string());
}

#else

FileSystemImage::FileSystemImage(const std::filesystem::path& /*where*/, FileSystem /*kind*/,
                                 std::uint64_t /*free_bytes*/, const std::string& /*empty_file*/)
    : error_("a file system image on a loop device is made here with Linux's tools only") {}

FileSystemImage::~FileSystemImage() = default;

#endif  // ZENOTA_LINUX_TESTS

}  // namespace zenota::e2e
