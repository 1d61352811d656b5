// The locks that every run takes on zenota.txt on POSIX systems: flock(2)
// and an open file's fcntl(2) record lock where the system has open files'
// record locks (Linux), a process's record lock alone elsewhere (the BSDs,
// macOS).

#include "platform/posix/file_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

// ZENOTA_NO_OFD_LOCKS (CMake's ZENOTA_TEST_NO_OFD_LOCKS) builds the second
// way where the first is possible, so that its tests run on Linux.
#if defined(F_OFD_SETLKW) && !defined(ZENOTA_NO_OFD_LOCKS)
#define ZENOTA_OFD_LOCKS 1
#include <sys/file.h>
#endif

namespace zenota::platform {
namespace {

// 64-bit offsets on 32-bit systems too (_FILE_OFFSET_BITS=64 where off_t
// is not 64-bit otherwise: the build sets it).
static_assert(sizeof(off_t) >= 8, "the locked byte lies beyond 2^32");

// The byte that the Windows build locks (platform/windows/file.cpp), far
// beyond the largest table (about 1.3 MB).
constexpr off_t kLockedByte = off_t{1} << 40;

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
//
// Without open files' record locks, the record lock alone (F_SETLKW), which
// belongs to the process: the program opens zenota.txt once, and closes no
// other descriptor of it. No flock there: on the BSDs flock's locks and
// fcntl's are one list, where a process's record lock would wait for its
// own open file's flock for ever; the same list has the record lock wait
// for another run's flock, a release 1.1 run's included.
void lock_exclusively(int fd, std::string_view waiting_notice) {
  WaitNotice notice(waiting_notice);
#if defined(ZENOTA_OFD_LOCKS)
  take_lock([fd](bool wait) { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); }, notice);
  constexpr int kWait = F_OFD_SETLKW;
  constexpr int kTry = F_OFD_SETLK;
#else
  constexpr int kWait = F_SETLKW;
  constexpr int kTry = F_SETLK;
#endif
  take_lock(
      [fd](bool wait) {
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = kLockedByte;
        byte.l_len = 1;
        return ::fcntl(fd, wait ? kWait : kTry, &byte);
      },
      notice);
}

}  // namespace zenota::platform
