/* The floor of a table run: the least a program can spend on zenota's
 * output. It only writes a file of a given size, created with the same flags
 * as zenota's table, in writes of 64 KiB, the last one shorter; it is linked
 * statically, so nothing is loaded at start. What zenota takes beyond this is
 * its own work: arguments, sidereal times, row texts, and how it writes.
 *
 * Usage: zenota_block_floor BYTES   (writes zenota.txt here) */

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kWriteSize = 65536 };

static int write_fully(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data += n;
    size -= (size_t)n;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  unsigned long long remaining = strtoull(argv[1], NULL, 10);
  static char block[kWriteSize];
  /* Text like a table row, so that the bytes are of the same kind; only as
   * much of the buffer as one write takes, so that a short table touches
   * no more pages than it writes. */
  static const char kRow[] = "17: 0   3:58:40\r\n";
  const size_t filled = remaining < kWriteSize ? (size_t)remaining : kWriteSize;
  for (size_t i = 0; i < filled; ++i) block[i] = kRow[i % (sizeof kRow - 1)];

  const int fd = open("zenota.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  while (remaining > 0) {
    const size_t n = remaining < kWriteSize ? (size_t)remaining : kWriteSize;
    if (!write_fully(fd, block, n)) return 1;
    remaining -= n;
  }
  return close(fd) == 0 ? 0 : 1;
}
