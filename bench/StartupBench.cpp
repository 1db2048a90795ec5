// Whole-process start-up: from exec to the end of the first presented frame, and the peak
// memory at that moment, of the launcher on the demo menu and of the SDL floor (a minimal
// program that opens a window of the same size and presents one frame), in the same run.
// The frame is caught by a preloaded probe (process/PresentProbe.c), which ends the process.
// Needs a display; process/run-process-bench.sh provides one and the paths:
//   AUTORUN_BENCH_LAUNCHER  the launcher beside the demo menu
//   AUTORUN_BENCH_FLOOR     the floor program
//   AUTORUN_BENCH_PROBE     the probe library
//   AUTORUN_BENCH_SIZE      the demo picture's size, "W H"
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double Seconds = 0;
  long PeakKb = 0;
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::vector<std::string> ProbeEnvironment(const std::string& out) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  env.push_back("LD_PRELOAD=" + Env("AUTORUN_BENCH_PROBE"));
  env.push_back("AUTORUN_PROBE_OUT=" + out);
  return env;
}

// Runs argv once under the probe; false when the program ended without presenting.
bool RunOnce(const std::vector<std::string>& argv, Sample& sample) {
  const std::string out = "/tmp/autorun-probe-" + std::to_string(getpid());
  std::remove(out.c_str());
  std::vector<std::string> env = ProbeEnvironment(out);
  std::vector<char*> argvPtrs, envPtrs;
  for (const std::string& arg : argv) argvPtrs.push_back(const_cast<char*>(arg.c_str()));
  for (const std::string& entry : env) envPtrs.push_back(const_cast<char*>(entry.c_str()));
  argvPtrs.push_back(nullptr);
  envPtrs.push_back(nullptr);
  const long long start = MonotonicNs();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, argvPtrs.data(), envPtrs.data()) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  long long presented = 0;
  if (!(in >> presented >> sample.PeakKb)) return false;
  std::remove(out.c_str());
  sample.Seconds = static_cast<double>(presented - start) / 1e9;
  return true;
}

std::map<std::string, std::vector<Sample>>& Samples() {
  static std::map<std::string, std::vector<Sample>> samples;
  return samples;
}

void RunProgram(benchmark::State& state, const std::string& name,
                const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return state.SkipWithError("paths not set");
  long peak = 0;
  for (auto _ : state) {
    Sample sample;
    if (!RunOnce(argv, sample)) return state.SkipWithError("no frame was presented");
    state.SetIterationTime(sample.Seconds);
    peak = std::max(peak, sample.PeakKb);
    Samples()[name].push_back(sample);
  }
  state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

void BM_StartupSdlFloor(benchmark::State& state) {
  std::istringstream size(Env("AUTORUN_BENCH_SIZE"));
  std::string width = "320", height = "240";
  size >> width >> height;
  RunProgram(state, "floor", {Env("AUTORUN_BENCH_FLOOR"), width, height});
}

void BM_StartupLauncher(benchmark::State& state) {
  RunProgram(state, "launcher", {Env("AUTORUN_BENCH_LAUNCHER")});
}

BENCHMARK(BM_StartupSdlFloor)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupLauncher)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

template <typename Field>
double Median(std::vector<Sample> samples, Field field) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end(),
            [&](const Sample& a, const Sample& b) { return field(a) < field(b); });
  return field(samples[samples.size() / 2]);
}

void PrintRatios() {
  auto seconds = [](const Sample& s) { return s.Seconds; };
  auto peak = [](const Sample& s) { return static_cast<double>(s.PeakKb); };
  const auto& floor = Samples()["floor"];
  const auto& launcher = Samples()["launcher"];
  if (floor.empty() || launcher.empty()) return;
  std::printf("median start-up: launcher %.1f ms, floor %.1f ms, ratio %.2f\n",
              Median(launcher, seconds) * 1e3, Median(floor, seconds) * 1e3,
              Median(launcher, seconds) / Median(floor, seconds));
  std::printf("median peak RSS: launcher %.0f kB, floor %.0f kB, ratio %.2f\n",
              Median(launcher, peak), Median(floor, peak),
              Median(launcher, peak) / Median(floor, peak));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
