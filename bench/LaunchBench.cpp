// A launch of the app as a whole process: headless, to the first frame of its
// main menu and out, beside the reference program, which loads the libraries
// the app links and starts SDL as the app does, and nothing more. The app
// should take at most twice as long as the reference.
//
// The app's documents folder is made by an untimed first launch and reused,
// so each timed launch is an everyday one rather than the first. With
// NIMBREL_LAUNCH_OTHER set to another build's binary, that one is measured
// too, beside this build's, with a documents folder of its own.
//
// Each benchmark also reports its launches' peak resident memory (MiB) and
// processor time (ms, user and system), as the kernel counts them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double peakMiB = 0;
  double cpuMs = 0;
};

double milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000 + t.tv_usec / 1000.0; }

// Runs the program to its end with its output thrown away.
Run run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, static_cast<double>(usage.ru_maxrss) / 1024,
          milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

void launch(benchmark::State& state, const std::vector<std::string>& args) {
  if (!run(args).ok) {
    state.SkipWithError(("cannot run " + args[0]).c_str());
    return;
  }
  double peakMiB = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    const Run r = run(args);
    if (!r.ok) {
      state.SkipWithError(("a launch of " + args[0] + " failed").c_str());
      return;
    }
    peakMiB = std::max(peakMiB, r.peakMiB);
    cpuMs += r.cpuMs;
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

std::vector<std::string> appLaunch(const std::string& binary, const std::filesystem::path& documents) {
  return {binary, "--headless", "--data-dir", documents.string(), "--script", NIMBREL_LAUNCH_SCRIPT};
}

void add(const std::string& name, std::vector<std::string> args) {
  benchmark::RegisterBenchmark(name.c_str(), [args](benchmark::State& state) { launch(state, args); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  const testsupport::TempDir dir;
  add("Launch/nimbrel", appLaunch(NIMBREL_APP_BINARY, dir / "nimbrel"));
  add("Launch/reference", {NIMBREL_LAUNCH_REFERENCE});
  if (const char* other = std::getenv("NIMBREL_LAUNCH_OTHER"))
    add("Launch/other_build", appLaunch(other, dir / "other"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
