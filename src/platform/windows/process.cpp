// The process exit and the clock on Windows.

#include <windows.h>

#include "platform/platform.hpp"

namespace zenota::platform {

void end_process(int status) noexcept {
  // Not ExitProcess: that runs the C runtime's and the DLLs' teardown, which
  // may wait for a lock held by a thread the interrupt has suspended.
  // Terminating the own process does not return.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) ::Sleep(INFINITE);
}

UtcTime read_utc_clock() noexcept {
  SYSTEMTIME utc{};
  ::GetSystemTime(&utc);
  return UtcTime{
      .day = utc.wDay,
      .month = utc.wMonth,
      .year = utc.wYear,
      .hour = utc.wHour,
  };
}

}  // namespace zenota::platform
