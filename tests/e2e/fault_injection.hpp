#pragma once
// The faults the end-to-end tests put around the program, apart from the
// process runner that uses them: a directory read-only in a mount namespace
// of the program's own, a limit of open files lowered while the program is
// traced, a terminal whose output is stopped, and a small file system (ext4, xfs,
// btrfs) that is nearly full.

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zenota::e2e {

// ---- A read-only directory -----------------------------------------------

// What the child needs to mount a directory read-only onto itself, prepared
// before the fork.
struct ReadOnlyMount {
  std::string directory;
  bool own_user_namespace = false;     // not root: the mount needs a user namespace
  std::string uid_map;                 // the user's ids mapped onto themselves
  std::string gid_map;                 //
  unsigned long kept_mount_flags = 0;  // MS_* flags the read-only remount keeps
};
ReadOnlyMount plan_read_only_mount(const std::string& directory);

enum class MountFailure { none, namespace_, mount };

// In the child, between fork and exec (async-signal-safe calls only): enters
// a mount namespace of its own (inside a new user namespace when not root)
// and mounts the directory read-only onto itself there, so that the mount
// never reaches the test. errno tells why a step failed.
MountFailure mount_directory_read_only(const ReadOnlyMount& plan);

// ---- A lowered limit of open files ---------------------------------------

struct TraceOutcome {
  std::string error;                // what went wrong while tracing, or empty
  std::optional<int> end_status{};  // the wait status, when the program ended meanwhile
};

// Follows `pid`, which stopped itself with PTRACE_TRACEME before exec, up to
// the system call that opens zenota.txt, and lowers its RLIMIT_NOFILE to
// `limit` there, before the call takes a descriptor; then lets it go on
// untraced.
TraceOutcome trace_to_table_open_and_limit_files(pid_t pid, rlim_t limit);

// ---- A request while another one's handler runs --------------------------

// Follows `pid`, which stopped itself with PTRACE_TRACEME before exec, to
// its end, handing every signal on to it: sends it `first` at the entry of
// its first pwrite(2), which writes the first batch of a regular zenota.txt,
// and `second` at the entry of the next one, which the handler of `first`
// makes as it puts out that batch again (the batch was not yet counted as
// written when the signal came). So `second` comes while the handler of
// `first` runs, whatever the machine's speed.
TraceOutcome trace_and_send_during_handler(pid_t pid, int first, int second);

// ---- The system calls a run makes ----------------------------------------

// A system call as the traced program entered it: its number and its first
// three arguments.
struct EnteredCall {
  std::uint64_t number = 0;
  std::array<std::uint64_t, 3> args{};
};

// Follows `pid`, which stopped itself with PTRACE_TRACEME before exec, to
// its end, handing every signal on to it, and appends each system call it
// enters to `calls`.
TraceOutcome trace_and_list_calls(pid_t pid, std::vector<EnteredCall>& calls);

// ---- A stopped terminal --------------------------------------------------

// Stops the output of the pseudo-terminal (master, slave) as Ctrl-S does, and
// waits until it is stopped; false when it could not be.
bool stop_terminal_output(int master, int slave);

// Lets its output go on, as Ctrl-Q does.
void resume_terminal_output(int master, int slave);

// ---- A nearly full file system ------------------------------------------

// The file systems a nearly full disk is tried on.
enum class FileSystem {
  ext4_1k,  // ext4 with 1 KiB blocks, 64 MiB, mounted nodelalloc
  ext4_4k,  // ext4 with 4 KiB blocks, 64 MiB, mounted nodelalloc
  xfs,      // 300 MiB, the least mkfs.xfs makes
  btrfs,    // 128 MiB (mkfs.btrfs makes no less than 114)
};
const char* name_of(FileSystem kind);

// A file system of `kind` in a sparse image file under `where`, made with
// no blocks kept for root and mounted on a loop device, which needs root,
// the file system's mkfs and mount; an empty file `empty_file` is made in
// its root, and then a filler file allocated with fallocate leaves about
// `free_bytes` free to anyone. The same arguments make the same file
// system. Unmounted at the end.
class FileSystemImage {
 public:
  FileSystemImage(const std::filesystem::path& where, FileSystem kind, std::uint64_t free_bytes,
                  const std::string& empty_file);
  FileSystemImage(const FileSystemImage&) = delete;
  FileSystemImage& operator=(const FileSystemImage&) = delete;
  ~FileSystemImage();

  // Why the file system could not be made, or empty.
  const std::string& error() const { return error_; }
  // Its root folder.
  const std::filesystem::path& directory() const { return mount_point_; }

 private:
  std::string error_;
  std::filesystem::path mount_point_;
  bool mounted_ = false;
};

}  // namespace zenota::e2e
