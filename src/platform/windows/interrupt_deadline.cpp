/*
 * A thread parks on an event and, once that is set, sleeps out the bound and ends the process. The
 * event's handle links preparing to starting: while it is null, starting does nothing.
 */
#include "platform/windows/interrupt_deadline.hpp"

#include <windows.h>

#include <atomic>

#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Set when the interrupt starts the deadline; never reset.
std::atomic<HANDLE> deadline_started{nullptr};
std::atomic<int> deadline_status{0};

DWORD WINAPI end_when_the_bound_passes(void* started) {
  ::WaitForSingleObject(static_cast<HANDLE>(started), INFINITE);
  ::Sleep(kInterruptBoundMilliseconds);
  end_process(deadline_status.load(std::memory_order_acquire));
}

}  // namespace

void prepare_interrupt_deadline(int status) noexcept {
  deadline_status.store(status, std::memory_order_release);
  // A repeated call only replaces the status, which the waiting thread reads after its sleep.
  if (deadline_started.load(std::memory_order_acquire) != nullptr) return;
  const HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (started == nullptr) return;
  const HANDLE thread = ::CreateThread(nullptr, 0, end_when_the_bound_passes, started, 0, nullptr);
  if (thread == nullptr) {
    ::CloseHandle(started);
    return;
  }
  ::CloseHandle(thread);  // it runs on without its handle
  // Stored last, so that a handle found here has a thread behind it; after either failure above it
  // stays null.
  deadline_started.store(started, std::memory_order_release);
}

void start_interrupt_deadline() noexcept {
  if (const HANDLE started = deadline_started.load(std::memory_order_acquire)) ::SetEvent(started);
}

}  // namespace zenota::platform
