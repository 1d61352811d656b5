// The locks that every run takes on zenota.txt on POSIX systems: flock(2)
// and an open file's fcntl(2) record lock.

#include "platform/posix/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zenota::platform {
namespace {

// The byte that the Windows build locks (platform/windows/file.cpp), far
// beyond the largest table (about 1.3 MB).
constexpr off64_t kLockedByte = off64_t{1} << 40;

// Writes text to standard error when that is a terminal; nothing else.
void say_on_terminal(std::string_view text) {
  if (::isatty(STDERR_FILENO) == 0) return;
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Says once, before the first wait for a lock, that the run waits.
class WaitNotice {
 public:
  explicit WaitNotice(std::string_view text) : text_(text) {}
  void before_waiting() {
    if (!said_) say_on_terminal(text_);
    said_ = true;
  }

 private:
  std::string_view text_;
  bool said_ = false;
};

// Takes a lock through `lock(wait)`, a call that returns 0 once it holds the
// lock, or -1 with errno: first without waiting, and when another holds it
// (EWOULDBLOCK, EAGAIN, EACCES) after the notice, waiting. Any other error
// (ENOLCK, EOPNOTSUPP, EINVAL: a file system or kernel without such locks)
// leaves the file unlocked by it: no run is refused for want of a lock.
template <typename Lock>
void take_lock(Lock lock, WaitNotice& notice) {
  int result = -1;
  do {
    result = lock(false);
  } while (result != 0 && errno == EINTR);
  if (result == 0 || (errno != EWOULDBLOCK && errno != EAGAIN && errno != EACCES)) return;
  notice.before_waiting();
  do {
    result = lock(true);
  } while (result != 0 && errno == EINTR);
}

}  // namespace

// Waits for the exclusive locks that every run takes on zenota.txt, in this
// order, which every run keeps: flock, which the runs of release 1.1 take
// too, and a record lock on kLockedByte, which the Windows build takes with
// LockFileEx (wine, Samba and NFS carry that one between the systems).
// The record lock belongs to the open file, as flock's does (F_OFD_SETLKW):
// it goes only when the file is closed, not when the process closes another
// descriptor of it.
void lock_exclusively(int fd, std::string_view waiting_notice) {
  WaitNotice notice(waiting_notice);
  take_lock([fd](bool wait) { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); }, notice);
  take_lock(
      [fd](bool wait) {
        struct flock64 byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = kLockedByte;
        byte.l_len = 1;
        return ::fcntl64(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &byte);
      },
      notice);
}

}  // namespace zenota::platform
