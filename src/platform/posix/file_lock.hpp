#pragma once
// The locks of the table file on POSIX systems (create_file in file.cpp).

#include <string_view>

namespace zenota::platform {

// Waits for the exclusive locks that every run takes on the open file fd,
// writing waiting_notice once on standard error, when that is a terminal,
// before the first wait. A file system without such locks leaves the file
// unlocked. posix/file_lock.cpp takes them; the browser build's
// web/file_lock.cpp takes none, as each of its runs has a file system of
// its own.
void lock_exclusively(int fd, std::string_view waiting_notice);

}  // namespace zenota::platform
