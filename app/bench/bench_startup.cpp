// Start-up time of the main program: from starting the process to the first
// paint of its model view with a sample model open (the target is under one
// second). The program runs offscreen with private settings folders and
// reports when it first painted, then quits by itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kSamples[] = {"box_room.olx", "small_house.olx", "site_with_neighbours.olx"};

// Runs the program once; the seconds to its first paint, or -1 on failure.
double StartOnce(const std::string& sample, const std::string& folder) {
  int out[2];
  if (pipe(out) != 0) return -1;
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "ORIELUX_STARTUP_PROBE=1",
                                  "XDG_CONFIG_HOME=" + folder, "XDG_RUNTIME_DIR=" + folder,
                                  "TMPDIR=" + folder};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) && std::strncmp(*e, "XDG_", 4) && std::strncmp(*e, "TMPDIR=", 7))
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = ORIELUX_PROGRAM;
  std::vector<char*> argv = {program.data(), const_cast<char*>(sample.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string text;
  char buffer[256];
  double seconds = -1;
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, size_t(n));
    if (text.find("first-paint") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  std::string sample = std::string(ORIELUX_SAMPLES_DIR) + "/" + kSamples[state.range(0)];
  char folder[] = "/tmp/orielux-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double worst = 0;
  for (auto _ : state) {
    double s = StartOnce(sample, folder);
    if (s < 0) {
      state.SkipWithError("the program did not paint");
      break;
    }
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  state.counters["worst_ms"] = worst * 1000.0;
  state.SetLabel(kSamples[state.range(0)]);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_StartToFirstPaint)->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
