#pragma once
// Running the built zenota binary as a separate process, the way a user's
// shell does, with its standard output captured.

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fault_injection.hpp"

namespace zenota::e2e {

// Where the program's standard output goes.
enum class Output {
  captured,     // a pipe read to its end
  closed_pipe,  // a pipe whose reader closed it before the program started
  // A pipe filled to the last byte with kPipeFill before the program
  // starts, read only by finish(): every write of the program waits.
  full_pipe,
  terminal,  // a pseudo-terminal without output processing, read back
  // The same terminal with its output stopped, as by Ctrl-S, before the
  // program starts: its writes wait until resume_terminal().
  stopped_terminal,
};

// Where the program's standard error goes.
enum class ErrorOutput {
  inherited,  // the test's own (standard error, or /dev/null when it has none)
  captured,   // a pipe, read back
  terminal,   // a pseudo-terminal of its own without output processing, read back
};

// What fills the pipe of Output::full_pipe.
inline constexpr char kPipeFill = '#';

// The program always starts with SIGINT, SIGTERM, SIGHUP, SIGPIPE and
// SIGXFSZ at their default actions and no signal blocked, as from an
// interactive shell.
struct RunOptions {
  std::filesystem::path directory{};  // the program's current directory
  // The program to run; empty: program_path().
  std::string program{};
  Output output = Output::captured;
  ErrorOutput error_output = ErrorOutput::inherited;
  // The program's TERM; the rest of its environment is the test's.
  std::string terminal_type = "xterm";
  // Root only: the program runs as the user nobody (nobody's ids are looked
  // up when the process is started).
  bool as_nobody = false;
  // The directory is removed after the program has made it current, before
  // it starts: the program then runs in a directory that no longer exists.
  bool remove_directory = false;
  // RLIMIT_FSIZE of the program (a write beyond it raises SIGXFSZ, which
  // the program must ignore itself, and fails with EFBIG).
  std::optional<rlim_t> file_size_limit{};
  // Standard descriptors (0, 1, 2) closed when the program starts, as a
  // shell's `>&-` does; standard output closed writes to no pipe.
  std::vector<int> closed_descriptors{};
  // The directory is bind-mounted read-only onto itself in a mount namespace
  // of the program's own, made in the child after the fork, so that the
  // mount never reaches the test or anything else: as root a new mount
  // namespace, otherwise one inside a new user namespace that maps the user
  // onto itself.
  bool read_only_directory = false;
  // RLIMIT_NOFILE of the program from the moment it creates zenota.txt on.
  // The dynamic loader opens the shared libraries after exec, so a limit
  // that leaves no descriptor free cannot be set before it: the program is
  // traced until it enters the system call that opens zenota.txt, and the
  // limit is lowered there. Standard input, output and error are open, so
  // a limit of 3 leaves no descriptor for the file.
  std::optional<rlim_t> table_open_file_limit{};
  // The program is traced from exec on, and a request (a signal) comes
  // while the handler of another runs: `first` as the program writes its
  // first batch to a regular zenota.txt, `second` as that handler puts the
  // batch out again (trace_and_send_during_handler).
  struct RequestDuringRequest {
    int first = 0;
    int second = 0;
  };
  std::optional<RequestDuringRequest> request_during_handler{};
  // Every close(2) of a descriptor above the standard ones fails with EIO
  // without closing it, as a failing file system's does, by a seccomp
  // filter installed just before exec (support/failing_system_calls.hpp).
  bool failing_close = false;
  // When not 0, every wait for a descriptor (poll, ppoll, select, pselect6)
  // fails with this error without running, by a seccomp filter installed
  // just before exec (support/failing_system_calls.hpp).
  int failing_wait_error = 0;
  // The program is traced from exec on, and the system calls it enters are
  // listed in ProgramResult::calls (trace_and_list_calls).
  bool list_calls = false;
};

struct ProgramResult {
  // Why the process could not be started as asked (a step before exec, or
  // the tracing for table_open_file_limit, and its error), or empty when the
  // program ran as asked.
  std::string setup_error;
  int exit_status = -1;            // -1 when it ended by a signal
  int signal = 0;                  // the signal that ended it, or 0
  std::string output;              // all it wrote to standard output
  std::string error_output;        // all it wrote to standard error, when captured
  std::vector<EnteredCall> calls;  // with RunOptions::list_calls
};

// A started program; finish() collects it.
class ProgramProcess {
 public:
  ProgramProcess(const std::vector<std::string>& args, const RunOptions& options);
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  ~ProgramProcess();  // kills and reaps a process that was not finished

  pid_t pid() const { return pid_; }

  // Lets a stopped terminal's output go on, as Ctrl-Q does.
  void resume_terminal() const;

  // Reads standard output to its end, waits for the process and reports.
  ProgramResult finish();

 private:
  bool open_terminal();
  bool open_error_output(ErrorOutput error_output);
  void close_error_pipe_write_end();
  bool stop_terminal() const;
  // Follows the traced program up to its open of zenota.txt and lowers its
  // RLIMIT_NOFILE there (RunOptions::table_open_file_limit).
  void limit_open_files_at_table_open(rlim_t limit);
  // Follows the traced program as the options ask.
  void follow(const RunOptions& options);

  pid_t pid_ = -1;
  int output_fd_ = -1;       // read end of the output pipe, or the terminal's master
  int terminal_fd_ = -1;     // the terminal's slave side, kept open until the end
  int setup_fd_ = -1;        // reports a failed step before exec
  int error_fd_ = -1;        // read end of the error pipe, or the error terminal's master
  int error_write_fd_ = -1;  // its write end, or the error terminal's slave
  bool error_from_terminal_ = false;
  bool from_terminal_ = false;
  std::string trace_error_;         // what went wrong while tracing, if anything
  std::optional<int> end_status_;   // the wait status, when tracing collected it
  std::vector<EnteredCall> calls_;  // RunOptions::list_calls
};

// The path of the program under test.
const char* program_path();

// Whether the program under test is the Windows build run by wine (a script
// that execs wine, so that its process is the program's): the tests of what
// only a POSIX system's program does, or what wine cannot show, skip there.
bool program_under_wine();

// Whether the program under test is a build for another processor run by
// qemu-user (a script that execs qemu): the tests that trace the program's
// system calls skip there, as a tracer sees qemu's calls, not the program's.
bool program_under_qemu();

// Whether the program under test is the web build run by node as the page
// runs it (tests/e2e/node): a file system in memory that is empty at every
// run, no signals, no terminal. The tests of those skip there, naming one of
// the reasons below.
bool program_under_node();
inline constexpr const char* kNodeFileSystem =
    "the web build's file system is in memory and empty at every run: no file-system fault "
    "can be set up for it";
inline constexpr const char* kNodeSignals = "the web build gets no signals";
inline constexpr const char* kNodeTwoRuns =
    "each run of the web build has a file system of its own: two runs never share a zenota.txt";

// The system call that a process sleeps in, as /proc/<pid>/syscall shows
// it: the call's number and its first three arguments.
struct SleepingCall {
  long number = -1;
  std::array<unsigned long long, 3> args{};
};

// The call that the process sleeps in now, or nullopt (it runs, it has
// ended, or the system has no /proc/<pid>/syscall).
std::optional<SleepingCall> sleeping_call(pid_t pid);

// Whether the process has ended; it is left to reap.
bool has_ended(pid_t pid);

// True once the process has ended, within `seconds`; it is left to reap.
bool ends_within(pid_t pid, int seconds);

// Runs the program with `args` (those after the program name) to its end.
ProgramResult run_program(const std::vector<std::string>& args, const RunOptions& options);

}  // namespace zenota::e2e
