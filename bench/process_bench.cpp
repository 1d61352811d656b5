// Whole runs of the program, from process start to exit, next to the floor
// for the same output: zenota_block_floor, which writes a file of the same
// size in the same 128-byte blocks and does nothing else. Both are started
// with posix_spawn in a scratch directory, standard output on /dev/null;
// times are wall-clock.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The directory the runs write their zenota.txt into; removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "zenota-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& scratch() {
  static const ScratchDirectory dir;
  return dir.path();
}

// Runs the program to its end; throws unless it exits with status 0.
void run(const char* program, const std::vector<std::string>& args) {
  std::vector<std::string> text{program};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(text.size() + 1);
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, scratch().c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error(std::string("cannot start ") + program);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string(program) + " failed");
  }
}

std::vector<std::string> table_args(std::int64_t rows) {
  return {"20", "2", "2001", "17", "00", "13.97", std::to_string(rows)};
}

// The size of the table of `rows` rows, from one run of the program.
std::uintmax_t table_bytes(std::int64_t rows) {
  static std::map<std::int64_t, std::uintmax_t> sizes;
  const auto known = sizes.find(rows);
  if (known != sizes.end()) return known->second;
  run(ZENOTA_PROGRAM, table_args(rows));
  return sizes[rows] = fs::file_size(scratch() / "zenota.txt");
}

void BM_ZenotaRun(benchmark::State& state) {
  const std::vector<std::string> args = table_args(state.range(0));
  const std::uintmax_t bytes = table_bytes(state.range(0));
  for ([[maybe_unused]] auto _ : state) run(ZENOTA_PROGRAM, args);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ZenotaRun)->Arg(145)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockFloor(benchmark::State& state) {
  const std::uintmax_t bytes = table_bytes(state.range(0));
  const std::vector<std::string> args = {std::to_string(bytes)};
  for ([[maybe_unused]] auto _ : state) run(ZENOTA_BLOCK_FLOOR, args);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BlockFloor)->Arg(145)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
