// Whole-process start-up: from exec to the end of the first presented frame, and the peak
// memory at that moment, of the launcher on the demo menu and of the Xlib floor (a bare
// program that opens a window of the same size and presents one frame through XShm), run in
// turn, and their medians and ratios. Optionally also the floor with the work no launcher can
// skip (process/XlibFontsFloor.c: the font libraries, fonts opened, the picture decoded and
// copied), which tells what of the launcher's time and memory is its own. With the launcher's
// steps on the way (window mapped, fontconfig ready, first face loaded) and its full-size
// pixel buffers (blocks of at least half a 32-bit picture of the window: alive at the first
// frame, and most at once before it). The frame is caught by a preloaded probe
// (process/PresentProbe.c), which ends the process. Needs a display;
// process/run-process-bench.sh provides one and the paths:
//   AUTORUN_BENCH_LAUNCHER  the launcher beside the demo menu
//   AUTORUN_BENCH_FLOOR     the floor program
//   AUTORUN_BENCH_FONTS_FLOOR  the floor with fonts and picture (optional), run with
//                           AUTORUN_BENCH_PICTURE, the demo's picture file
//   AUTORUN_BENCH_PROBE     the probe library
//   AUTORUN_BENCH_SIZE      the demo picture's size, "W H"
//   AUTORUN_BENCH_RUNS      runs of each (10)
//   AUTORUN_BENCH_BASELINE  an earlier build's launcher beside its own copy of the menu
//                           (optional), run in the same turns, for before-and-after pairs
// CPU time is the process's user and system time to the frame, as the kernel counts it: on a
// busy machine it moves less than the wall time.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from exec, and kB.
struct Sample {
  double FrameMs = 0;
  double CpuMs = 0;
  double PeakKb = 0;
  double WindowMs = 0;
  double FontconfigMs = 0;
  double FaceMs = 0;
  double Buffers = 0;  // full-size pixel buffers alive at the first frame
  double BufferBytes = 0;
  double MostBuffers = 0;  // alive at once, at any time before it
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

std::vector<std::string> ProbeEnvironment(const std::string& out, long bufferBytes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  env.push_back("LD_PRELOAD=" + Env("AUTORUN_BENCH_PROBE"));
  env.push_back("AUTORUN_PROBE_OUT=" + out);
  env.push_back("AUTORUN_PROBE_BUFFER_BYTES=" + std::to_string(bufferBytes));
  return env;
}

double SinceMs(long long start, long long at) {
  return at > 0 ? static_cast<double>(at - start) / 1e6 : 0;
}

double CpuMs(const rusage& usage) {
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs argv once under the probe; false when the program ended without presenting.
bool RunOnce(const std::vector<std::string>& argv, long bufferBytes, Sample& sample) {
  const std::string out = "/tmp/autorun-probe-" + std::to_string(getpid());
  std::remove(out.c_str());
  std::vector<std::string> env = ProbeEnvironment(out, bufferBytes);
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
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::ifstream in(out);
  long long frame = 0, window = 0, fontconfig = 0, face = 0;
  long peak = 0, buffers = 0, bytes = 0, most = 0;
  if (!(in >> frame >> peak >> window >> fontconfig >> face >> buffers >> bytes >> most))
    return false;
  std::remove(out.c_str());
  sample = {SinceMs(start, frame),        CpuMs(usage),
            static_cast<double>(peak),    SinceMs(start, window),
            SinceMs(start, fontconfig),   SinceMs(start, face),
            static_cast<double>(buffers), static_cast<double>(bytes),
            static_cast<double>(most)};
  return true;
}

double Median(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> values;
  for (const Sample& s : samples) values.push_back(s.*field);
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0;
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const char* name, const std::vector<Sample>& samples) {
  std::printf(
      "%-11s frame %6.1f ms  CPU %6.1f ms  peak %6.0f kB  window %6.1f ms  fontconfig %6.1f ms"
      "  first face %6.1f ms\n",
      name, Median(samples, &Sample::FrameMs), Median(samples, &Sample::CpuMs),
      Median(samples, &Sample::PeakKb), Median(samples, &Sample::WindowMs),
      Median(samples, &Sample::FontconfigMs), Median(samples, &Sample::FaceMs));
  std::printf(
      "%-11s full-size pixel buffers at the first frame %.0f (%.0f bytes), most at once %.0f\n", "",
      Median(samples, &Sample::Buffers), Median(samples, &Sample::BufferBytes),
      Median(samples, &Sample::MostBuffers));
}

}  // namespace

int main() {
  const std::string floor = Env("AUTORUN_BENCH_FLOOR");
  const std::string launcher = Env("AUTORUN_BENCH_LAUNCHER");
  if (floor.empty() || launcher.empty() || Env("AUTORUN_BENCH_PROBE").empty()) {
    std::fprintf(stderr, "StartupBench: AUTORUN_BENCH_* paths not set\n");
    return 2;
  }
  std::istringstream size(Env("AUTORUN_BENCH_SIZE"));
  std::string width = "320", height = "240";
  size >> width >> height;
  const int runs = std::max(1, std::atoi(Env("AUTORUN_BENCH_RUNS").c_str()) ?: 10);
  const long bufferBytes = std::atol(width.c_str()) * std::atol(height.c_str()) * 4;
  const std::string fontsFloor = Env("AUTORUN_BENCH_FONTS_FLOOR");
  const std::string picture = Env("AUTORUN_BENCH_PICTURE");
  const std::string baseline = Env("AUTORUN_BENCH_BASELINE");
  std::vector<Sample> floorSamples, fontsFloorSamples, launcherSamples, baselineSamples;
  for (int i = 0; i < runs; ++i) {
    Sample sample;
    if (!RunOnce({floor, width, height}, bufferBytes, sample))
      return std::fprintf(stderr, "floor failed\n"), 1;
    floorSamples.push_back(sample);
    if (!fontsFloor.empty()) {
      if (!RunOnce({fontsFloor, width, height, picture}, bufferBytes, sample))
        return std::fprintf(stderr, "floor with fonts and picture failed\n"), 1;
      fontsFloorSamples.push_back(sample);
    }
    if (!RunOnce({launcher}, bufferBytes, sample))
      return std::fprintf(stderr, "launcher failed\n"), 1;
    launcherSamples.push_back(sample);
    if (!baseline.empty()) {
      if (!RunOnce({baseline}, bufferBytes, sample))
        return std::fprintf(stderr, "baseline launcher failed\n"), 1;
      baselineSamples.push_back(sample);
    }
  }
  std::printf("median of %d interleaved runs, %sx%s window, from exec:\n", runs, width.c_str(),
              height.c_str());
  PrintRow("floor", floorSamples);
  if (!fontsFloorSamples.empty()) PrintRow("floor+fonts", fontsFloorSamples);
  PrintRow("launcher", launcherSamples);
  if (!baselineSamples.empty()) PrintRow("baseline", baselineSamples);
  auto ratios = [&](const char* what, const std::vector<Sample>& measured,
                    const std::vector<Sample>& base) {
    std::printf("%s: start-up %.2f, CPU %.2f, peak memory %.2f\n", what,
                Median(measured, &Sample::FrameMs) / Median(base, &Sample::FrameMs),
                Median(measured, &Sample::CpuMs) / Median(base, &Sample::CpuMs),
                Median(measured, &Sample::PeakKb) / Median(base, &Sample::PeakKb));
  };
  std::printf("ratio: start-up %.2f (aim <= 1.5), peak memory %.2f (aim <= 2)\n",
              Median(launcherSamples, &Sample::FrameMs) / Median(floorSamples, &Sample::FrameMs),
              Median(launcherSamples, &Sample::PeakKb) / Median(floorSamples, &Sample::PeakKb));
  if (!fontsFloorSamples.empty()) {
    ratios("floor with fonts and picture to the floor", fontsFloorSamples, floorSamples);
    ratios("launcher to the floor with fonts and picture", launcherSamples, fontsFloorSamples);
  }
  if (!baselineSamples.empty())
    ratios("launcher to the baseline", launcherSamples, baselineSamples);
  std::printf("one 32-bit pixel buffer of the window: %ld bytes (aim: at most two alive)\n",
              bufferBytes);
  return 0;
}
