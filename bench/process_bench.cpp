// Whole runs of the program, from process start to exit, paired with the
// floor for the same output: zenota_block_floor, a statically linked program
// that writes a file of the same size in 64 KiB writes and does nothing else.
// Each iteration runs both, one after the other, so that both see the same
// state of the machine; the benchmark's time is zenota's, and the counter
// times_floor is the ratio of zenota's total to the floor's. Both are
// started with posix_spawn in a scratch directory, standard output on
// /dev/null; times are wall-clock.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;

// The directory the runs write their zenota.txt into; removed at exit.
const fs::path& scratch() {
  static const zenota::testing_support::ScratchDirectory dir;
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

// The wall-clock seconds of one run.
double timed_run(const char* program, const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  run(program, args);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ZenotaAgainstFloor(benchmark::State& state) {
  const std::vector<std::string> args = table_args(state.range(0));
  const std::uintmax_t bytes = table_bytes(state.range(0));
  const std::vector<std::string> floor_args = {std::to_string(bytes)};
  double zenota_total = 0;
  double floor_total = 0;
  for ([[maybe_unused]] auto _ : state) {
    const double zenota = timed_run(ZENOTA_PROGRAM, args);
    floor_total += timed_run(ZENOTA_BLOCK_FLOOR, floor_args);
    zenota_total += zenota;
    state.SetIterationTime(zenota);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.counters["floor_ms"] = 1e3 * floor_total / static_cast<double>(state.iterations());
  state.counters["times_floor"] = floor_total > 0 ? zenota_total / floor_total : 0;
}
// One pair per repetition, so that the median of times_floor is the median
// of the pairs' ratios: 61 pairs for a one-day table, whose runs are short
// and noisy, 41 for the longest table.
BENCHMARK(BM_ZenotaAgainstFloor)
    ->Arg(145)
    ->Iterations(1)
    ->Repetitions(61)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ZenotaAgainstFloor)
    ->Arg(65535)
    ->Iterations(1)
    ->Repetitions(41)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);

}  // namespace
