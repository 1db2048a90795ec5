#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

// How far this process's peak resident memory rose over a piece of work, by the kernel's own
// high-water mark: no timing, and nothing that other processes on the machine change.
// Nothing where the mark cannot be reset (a system other than Linux).
template <typename Work>
std::optional<std::size_t> PeakMemoryGrowth(Work work) {
  const auto highWaterMark = []() -> std::optional<std::size_t> {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return std::nullopt;
  };
  const auto resetHighWaterMark = [] {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return !clear.fail();
  };
  if (!resetHighWaterMark()) return std::nullopt;
  const std::optional<std::size_t> before = highWaterMark();
  work();
  const std::optional<std::size_t> after = highWaterMark();
  if (!before || !after) return std::nullopt;
  return *after > *before ? *after - *before : 0;
}
