// The interrupt handler: status 255, and "^C" first only while the help
// screen is being written. Each case runs in a child process, whose standard
// output is made its standard error so that the death test can read it, and
// which starts with the interrupt at its default action as from an
// interactive shell (a test runner started in the background may have it
// ignored).

#include "run/interrupt.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "support/death_test_output.hpp"
#include "support/user_interrupt.hpp"

namespace zenota {
namespace {

using ::testing::ExitedWithCode;

// When the interrupt comes, relative to an InterruptEcho.
enum class Echo { never, during, after };

// In the child: the handler installed as at start-up, then the interrupt.
void interrupt(Echo echo) {
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  testing_support::default_interrupt_action();
  install_early_end_handler();
  if (echo == Echo::during) {
    const InterruptEcho active;
    testing_support::deliver_interrupt();
  }
  if (echo == Echo::after) {
    const InterruptEcho ended;
  }
  testing_support::deliver_interrupt();
  std::_Exit(0);
}

TEST(InterruptHandler, EndsTheProcessWith255WritingNothing) {
  EXPECT_EXIT(interrupt(Echo::never), ExitedWithCode(255), "^$");
}

TEST(InterruptHandler, EchoesCaretCOnlyWhileAnEchoExists) {
  EXPECT_EXIT(interrupt(Echo::during), ExitedWithCode(255), "^\\^C" ZENOTA_CAPTURED_LINE_END "$");
  EXPECT_EXIT(interrupt(Echo::after), ExitedWithCode(255), "^$");
}

TEST(InterruptHandler, IgnoredAtStartStaysIgnored) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows itself calls no handler for a Ctrl-C its process started ignoring";
#endif
  EXPECT_EXIT(
      {
        ::signal(SIGINT, SIG_IGN);
        install_early_end_handler();
        ::raise(SIGINT);
        std::_Exit(7);
      },
      ExitedWithCode(7), "");
}

}  // namespace
}  // namespace zenota
