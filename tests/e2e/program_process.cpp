#include "program_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#if defined(ZENOTA_LINUX_TESTS)
#include <sys/prctl.h>
#include <sys/ptrace.h>
#endif
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>

#include "fault_injection.hpp"
#include "support/failing_system_calls.hpp"

namespace zenota::e2e {
namespace {

// Steps of the child before exec; a failed one is reported back through a
// close-on-exec pipe, which an exec that succeeds closes with nothing written.
enum class Step : int {
  mount_namespace = 1,
  read_only_mount,
  chdir,
  remove_directory,
  limit,
  drop_privileges,
  trace,
  failing_calls,
  exec,
};

const char* step_name(Step step) {
  switch (step) {
    case Step::mount_namespace:
      return "unshare a mount namespace";
    case Step::read_only_mount:
      return "mount the directory read-only";
    case Step::chdir:
      return "chdir";
    case Step::remove_directory:
      return "rmdir";
    case Step::limit:
      return "setrlimit";
    case Step::drop_privileges:
      return "setuid nobody";
    case Step::trace:
      return "ptrace";
    case Step::failing_calls:
      return "install a seccomp filter";
    case Step::exec:
      return "exec";
  }
  return "?";
}

struct SetupFailure {
  Step step;
  int error;
};

[[noreturn]] void fail_in_child(int setup_fd, Step step) {
  const SetupFailure failure{step, errno};
  [[maybe_unused]] const ssize_t n = ::write(setup_fd, &failure, sizeof failure);
  ::_exit(127);
}

void append_all(int fd, std::string& out) {
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // end, or EIO from a terminal whose slave is closed
    out.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

// Writes kPipeFill into the pipe until it takes no more, then leaves its
// writes blocking again.
void fill_pipe(int write_end) {
  const int flags = ::fcntl(write_end, F_GETFL);
  ::fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  const std::array<char, 4096> page = [] {
    std::array<char, 4096> fill;
    fill.fill(kPipeFill);
    return fill;
  }();
  // Whole pages while they fit, then single bytes: a write of up to a page
  // goes in whole or not at all.
  while (::write(write_end, page.data(), page.size()) > 0) {
  }
  while (::write(write_end, page.data(), 1) > 0) {
  }
  ::fcntl(write_end, F_SETFL, flags);
}

}  // namespace

const char* program_path() { return ZENOTA_PROGRAM; }

bool program_under_wine() {
#if ZENOTA_E2E_UNDER_WINE
  return true;
#else
  return false;
#endif
}

bool program_under_qemu() {
#if ZENOTA_E2E_UNDER_QEMU
  return true;
#else
  return false;
#endif
}

bool program_under_node() {
#if ZENOTA_E2E_UNDER_NODE
  return true;
#else
  return false;
#endif
}

namespace {

// What the child does between fork and exec, prepared before the fork.
struct ChildPlan {
  const RunOptions* options = nullptr;
  std::string directory;
  std::vector<std::string> argv_text;  // what argv and envp point into
  std::vector<std::string> envp_text;
  std::vector<char*> argv;  // ends with nullptr
  std::vector<char*> envp;  // ends with nullptr
  uid_t nobody_uid = 0;     // 0: not found
  gid_t nobody_gid = 0;
  int output = -1;  // becomes standard output, if >= 0
  int error = -1;   // becomes standard error, if >= 0
  int report = -1;  // where a failed step is reported
  pid_t parent = 0;
  ReadOnlyMount read_only_mount;  // RunOptions::read_only_directory
};

// RunOptions::program, or the program under test.
std::string program_to_run(const RunOptions& options) {
  return options.program.empty() ? std::string(program_path()) : options.program;
}

// The program, its arguments and its environment: the test's, with the
// terminal type the options give. A program traced to its end
// (RunOptions::list_calls) runs without a sanitized build's leak check,
// which cannot run under a tracer.
void set_command(ChildPlan& plan, const std::vector<std::string>& args, const RunOptions& options) {
  plan.argv_text = {program_to_run(options)};
  plan.argv_text.insert(plan.argv_text.end(), args.begin(), args.end());
  plan.argv.reserve(plan.argv_text.size() + 1);
  for (std::string& a : plan.argv_text) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  std::string sanitizer_options = "ASAN_OPTIONS=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    if (options.list_calls && variable.starts_with(sanitizer_options)) {
      sanitizer_options = variable;
    } else if (!variable.starts_with("TERM=")) {
      plan.envp_text.emplace_back(variable);
    }
  }
  if (options.list_calls) plan.envp_text.push_back(sanitizer_options + ":detect_leaks=0");
  plan.envp_text.push_back("TERM=" + options.terminal_type);
  plan.envp.reserve(plan.envp_text.size() + 1);
  for (std::string& e : plan.envp_text) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);
}

bool closed_on_purpose(const RunOptions& options, int fd) {
  return std::ranges::find(options.closed_descriptors, fd) != options.closed_descriptors.end();
}

// Standard input and error are open in a program that a shell starts; the
// test runner may have started the tests without them. Those the options
// close are closed.
void set_standard_descriptors(const RunOptions& options) {
  for (const int fd : options.closed_descriptors) ::close(fd);
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (closed_on_purpose(options, fd) || ::fcntl(fd, F_GETFD) >= 0) continue;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

// In the child: stops at its exec for the test to follow it (the tracer is
// Linux's; elsewhere the step fails with ENOSYS).
void ask_to_be_traced(int report) {
#if defined(ZENOTA_LINUX_TESTS)
  if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    fail_in_child(report, Step::trace);
  }
#else
  errno = ENOSYS;
  fail_in_child(report, Step::trace);
#endif
}

// In the child just before exec: the seccomp filters the options ask for.
void make_calls_fail(const ChildPlan& plan) {
  const RunOptions& options = *plan.options;
  if (options.failing_close &&
      !testing_support::fail_system_calls({SYS_close}, EIO, STDERR_FILENO + 1)) {
    fail_in_child(plan.report, Step::failing_calls);
  }
  if (options.failing_wait_error != 0 &&
      !testing_support::fail_system_calls(testing_support::kWaitCalls,
                                          options.failing_wait_error)) {
    fail_in_child(plan.report, Step::failing_calls);
  }
}

// The child: only async-signal-safe calls until exec.
[[noreturn]] void become_program(const ChildPlan& plan) {
  const RunOptions& options = *plan.options;
  // The program starts as a foreground job of an interactive shell starts
  // it, whatever the test runner inherited: Ctrl-C, termination, hang-up,
  // SIGPIPE and SIGXFSZ with their default actions, no signal blocked.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Before chdir: the current directory is then the read-only mount.
  if (options.read_only_directory) {
    switch (mount_directory_read_only(plan.read_only_mount)) {
      case MountFailure::none:
        break;
      case MountFailure::namespace_:
        fail_in_child(plan.report, Step::mount_namespace);
      case MountFailure::mount:
        fail_in_child(plan.report, Step::read_only_mount);
    }
  }
  if (::chdir(plan.directory.c_str()) != 0) fail_in_child(plan.report, Step::chdir);
  if (options.remove_directory && ::rmdir(plan.directory.c_str()) != 0) {
    fail_in_child(plan.report, Step::remove_directory);
  }
  if (options.file_size_limit) {
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail_in_child(plan.report, Step::limit);
  }
  if (options.as_nobody) {
    if (plan.nobody_uid == 0) {
      errno = ENOENT;
      fail_in_child(plan.report, Step::drop_privileges);
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(plan.nobody_gid) != 0 ||
        ::setuid(plan.nobody_uid) != 0) {
      fail_in_child(plan.report, Step::drop_privileges);
    }
  }
  if (plan.output >= 0) ::dup2(plan.output, STDOUT_FILENO);
  if (plan.error >= 0) ::dup2(plan.error, STDERR_FILENO);
  set_standard_descriptors(options);
  // A test that hangs and is killed takes the program with it. Set after the
  // change of user, which would clear it.
#if defined(ZENOTA_LINUX_TESTS)
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (::getppid() != plan.parent) ::_exit(127);
  // Stops at exec, for the test to follow.
  if (options.table_open_file_limit || options.request_during_handler || options.list_calls) {
    ask_to_be_traced(plan.report);
  }
  make_calls_fail(plan);
  ::execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  fail_in_child(plan.report, Step::exec);
}

}  // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& args, const RunOptions& options) {
  int output_write = -1;
  if (options.output == Output::terminal || options.output == Output::stopped_terminal) {
    if (!open_terminal()) return;
    output_write = terminal_fd_;
    if (options.output == Output::stopped_terminal && !stop_terminal()) return;
  } else {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    output_fd_ = pipe_fds[0];
    output_write = pipe_fds[1];
    if (options.output == Output::full_pipe) fill_pipe(output_write);
    if (options.output == Output::closed_pipe) {
      ::close(output_fd_);  // before the fork: no reader is left anywhere
      output_fd_ = -1;
    }
  }

  if (!open_error_output(options.error_output)) return;

  int setup_fds[2];
  if (::pipe2(setup_fds, O_CLOEXEC) != 0) return;
  setup_fd_ = setup_fds[0];

  ChildPlan plan;
  plan.options = &options;
  plan.directory = options.directory.string();
  plan.output = output_write;
  plan.error = error_write_fd_;
  plan.report = setup_fds[1];
  plan.parent = ::getpid();
  if (options.read_only_directory) plan.read_only_mount = plan_read_only_mount(plan.directory);
  if (options.as_nobody) {
    if (const passwd* nobody = ::getpwnam("nobody")) {
      plan.nobody_uid = nobody->pw_uid;
      plan.nobody_gid = nobody->pw_gid;
    }
  }
  set_command(plan, args, options);

  pid_ = ::fork();
  if (pid_ == 0) become_program(plan);
  ::close(setup_fds[1]);
  if (!from_terminal_ && output_write >= 0) ::close(output_write);
  close_error_pipe_write_end();
  if (pid_ > 0) follow(options);
}

namespace {

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

void ProgramProcess::follow(const RunOptions& options) {
  if (options.table_open_file_limit) limit_open_files_at_table_open(*options.table_open_file_limit);
  if (const auto& requests = options.request_during_handler) {
    TraceOutcome outcome = trace_and_send_during_handler(pid_, requests->first, requests->second);
    trace_error_ = std::move(outcome.error);
    end_status_ = outcome.end_status;
  }
  if (options.list_calls) {
    TraceOutcome outcome = trace_and_list_calls(pid_, calls_);
    trace_error_ = std::move(outcome.error);
    end_status_ = outcome.end_status;
  }
}

void ProgramProcess::limit_open_files_at_table_open(rlim_t limit) {
  TraceOutcome outcome = trace_to_table_open_and_limit_files(pid_, limit);
  trace_error_ = std::move(outcome.error);
  end_status_ = outcome.end_status;
}

bool ProgramProcess::stop_terminal() const {
  return stop_terminal_output(output_fd_, terminal_fd_);
}

void ProgramProcess::resume_terminal() const { resume_terminal_output(output_fd_, terminal_fd_); }

namespace {

// A pseudo-terminal without output processing, its master in `master` and
// its slave in `slave`; false when it could not be made.
bool open_pseudo_terminal(int& master, int& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  std::array<char, 64> name{};
  if (::ptsname_r(master, name.data(), name.size()) != 0) return false;
  slave = ::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) return false;
  termios mode{};
  ::tcgetattr(slave, &mode);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes arrive as written
  mode.c_iflag |= IXON;                           // Ctrl-S and Ctrl-Q work
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(slave, TCSANOW, &mode);
  return true;
}

}  // namespace

bool ProgramProcess::open_terminal() {
  if (!open_pseudo_terminal(output_fd_, terminal_fd_)) return false;
  from_terminal_ = true;
  return true;
}

void ProgramProcess::close_error_pipe_write_end() {
  // The child's alone from the fork on, so that the pipe ends with the
  // program; a terminal's slave stays open until its output is read.
  if (error_write_fd_ < 0 || error_from_terminal_) return;
  ::close(error_write_fd_);
  error_write_fd_ = -1;
}

bool ProgramProcess::open_error_output(ErrorOutput error_output) {
  switch (error_output) {
    case ErrorOutput::inherited:
      return true;
    case ErrorOutput::captured: {
      int pipe_fds[2];
      if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
      error_fd_ = pipe_fds[0];
      error_write_fd_ = pipe_fds[1];
      return true;
    }
    case ErrorOutput::terminal:
      error_from_terminal_ = true;
      return open_pseudo_terminal(error_fd_, error_write_fd_);
  }
  return false;
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0 && !end_status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (const int fd : {output_fd_, terminal_fd_, setup_fd_, error_fd_, error_write_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

ProgramResult ProgramProcess::finish() {
  ProgramResult result;
  if (pid_ <= 0) {
    result.setup_error = std::string("starting the process: ") + std::strerror(errno);
    return result;
  }
  if (output_fd_ >= 0 && !from_terminal_) append_all(output_fd_, result.output);
  const int status = end_status_ ? *end_status_ : wait_for(pid_);
  pid_ = -1;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (from_terminal_) {
    // The program has ended and the slave side is still open here, so what
    // it wrote waits in the terminal; read it without waiting for more.
    ::fcntl(output_fd_, F_SETFL, O_NONBLOCK);
    append_all(output_fd_, result.output);
  }
  if (error_fd_ >= 0) {
    // The program has ended: what it wrote waits in the pipe or the
    // terminal, whose slave side is still open here.
    ::fcntl(error_fd_, F_SETFL, O_NONBLOCK);
    append_all(error_fd_, result.error_output);
  }
  SetupFailure failure{};
  if (::read(setup_fd_, &failure, sizeof failure) == static_cast<ssize_t>(sizeof failure)) {
    result.setup_error = std::string(step_name(failure.step)) + ": " + std::strerror(failure.error);
  } else if (!trace_error_.empty()) {
    result.setup_error = "tracing the program: " + trace_error_;
  }
  result.calls = std::move(calls_);
  return result;
}

std::optional<SleepingCall> sleeping_call(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  SleepingCall call;
  if (in >> call.number >> std::hex >> call.args[0] >> call.args[1] >> call.args[2]) return call;
  return std::nullopt;
}

bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

bool ends_within(pid_t pid, int seconds) {
  for (int tick = 0; tick < seconds * 100; ++tick) {
    if (has_ended(pid)) return true;
    ::usleep(10000);
  }
  return has_ended(pid);
}

ProgramResult run_program(const std::vector<std::string>& args, const RunOptions& options) {
  return ProgramProcess(args, options).finish();
}

}  // namespace zenota::e2e
