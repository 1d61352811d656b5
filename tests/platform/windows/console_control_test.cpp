// The console control handler: it runs on a thread of its own, as the
// system calls it, while the thread that installed it is stopped.

#include "platform/windows/console_control.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "common/run_failure.hpp"
#include "platform/platform.hpp"

namespace zenota::platform {
namespace {

// Counted up by the installing thread for as long as it runs.
std::atomic<std::uint64_t> progress{0};

constexpr int kStoodStill = 42;
constexpr int kMovedOn = 43;

// The action: does the installing thread make progress while it runs?
void watch_the_installing_thread(EndRequest /*request*/) noexcept {
  const std::uint64_t before = progress.load();
  ::Sleep(100);
  end_process(progress.load() == before ? kStoodStill : kMovedOn);
}

TEST(ConsoleControlDeathTest, InstallingThreadStandsStillWhileTheActionRuns) {
  for (const DWORD event :
       {static_cast<DWORD>(CTRL_C_EVENT), static_cast<DWORD>(CTRL_BREAK_EVENT)}) {
    SCOPED_TRACE(event == CTRL_C_EVENT ? "Ctrl-C" : "Ctrl-Break");
    EXPECT_EXIT(
        {
          install_end_request_handler(watch_the_installing_thread, kMovedOn);
          std::thread([event] {
            ::Sleep(20);
            handle_console_control(event);
          }).detach();
          for (;;) progress.fetch_add(1);
        },
        ::testing::ExitedWithCode(kStoodStill), "");
  }
}

// The request the action was last called with.
std::atomic<int> requested{-1};
void note_request(EndRequest request) noexcept { requested.store(static_cast<int>(request)); }

// A pipe that nobody reads, and more to write to it than it holds.
HANDLE unread_pipe = nullptr;
constexpr DWORD kMoreThanThePipeHolds = 1U << 20;

void write_to_the_unread_pipe() {
  static char text[kMoreThanThePipeHolds];
  DWORD taken = 0;
  ::WriteFile(unread_pipe, text, sizeof text, &taken, nullptr);
}

void write_what_cannot_go(EndRequest /*request*/) noexcept { write_to_the_unread_pipe(); }

constexpr int kOverdue = 44;

// The installing thread waits in a write that cannot finish, and the
// action's own write to the same handle waits behind it or for room that
// never comes: the handler ends the process all the same, when its bound
// passes, with the overdue status.
TEST(ConsoleControlDeathTest, EndsWhenTheActionsWriteCannotFinish) {
  EXPECT_EXIT(
      {
        HANDLE read_end = nullptr;
        if (::CreatePipe(&read_end, &unread_pipe, nullptr, 4096) == 0) end_process(kMovedOn);
        install_end_request_handler(write_what_cannot_go, kOverdue);
        std::thread([] {
          ::Sleep(100);
          handle_console_control(CTRL_C_EVENT);
        }).detach();
        write_to_the_unread_pipe();
        end_process(kMovedOn);
      },
      ::testing::ExitedWithCode(kOverdue), "");
}

// Closing the console, logging off and shutting down put out the pending
// output as the interrupt does, then leave the end of the process and its
// status to the system; any other event goes to the system at once.
TEST(ConsoleControl, SessionEndRunsTheActionAndLeavesTheEndToTheSystem) {
  install_end_request_handler(note_request, kMovedOn);
  for (const DWORD event :
       {static_cast<DWORD>(CTRL_CLOSE_EVENT), static_cast<DWORD>(CTRL_LOGOFF_EVENT),
        static_cast<DWORD>(CTRL_SHUTDOWN_EVENT)}) {
    SCOPED_TRACE(event);
    requested.store(-1);
    EXPECT_EQ(handle_console_control(event), FALSE);
    EXPECT_EQ(requested.load(), static_cast<int>(EndRequest::session_end));
  }
  requested.store(-1);
  EXPECT_EQ(handle_console_control(CTRL_SHUTDOWN_EVENT + 1), FALSE);
  EXPECT_EQ(requested.load(), -1) << "an unknown event ran the action";
}

}  // namespace
}  // namespace zenota::platform
