// The table file's locks in the browser build: none. Each run of the page
// has a file system of its own in memory (web/run_zenota.js makes a new
// instance for every run), so no other run ever opens its zenota.txt, and
// there is nothing to wait for.

#include "platform/posix/file_lock.hpp"

#include <string_view>

namespace zenota::platform {

void lock_exclusively(int /*fd*/, std::string_view /*waiting_notice*/) {}

}  // namespace zenota::platform
