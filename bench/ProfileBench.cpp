// Loading menus of growing size: the time per entry should stay flat, since an unchanged
// file is parsed once however many keys are read from it. And a menu file far past the size
// limit (a sparse 1 GiB file, a few real lines): only its first part is read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "launcher/Menu.h"
#include "platform/headless/HeadlessPlatform.h"
#include "profile/IniFile.h"

namespace {

// Fonts and files come through the platform; the headless one needs no display.
HeadlessPlatform Host;
const CurrentPlatformScope HostIsCurrent(Host);

std::string MenuText(int entries) {
  std::string text = "[Main]\nAppName=Bench\nBackground=back.bmp\nIcon=icon.ico\nProgCount=" +
                     std::to_string(entries) + "\n";
  for (int n = 1; n <= entries; ++n) {
    text += "[Prog_" + std::to_string(n) + "]\nX=" + std::to_string(n % 640) +
            "\nY=" + std::to_string(n % 480) + "\nWidth=200\nHeight=24\nButtonText=&Entry " +
            std::to_string(n) + "\nFontInfo=Times New Roman," + std::to_string(8 + n % 8) +
            ",B,0,clYellow,204\nHighlightColor=clLime\nTopContourColor=$00404040\n"
            "BottomContourColor=clBlack\nExePath=setup\\prog" +
            std::to_string(n) +
            ".exe\nExeCommandLine=--quiet\nPreRunMessage=\"  Starting\"\n"
            "AfterRunMessage=Done\nTerminateAfterStart=0\n";
  }
  return text;
}

// One menu file per size, written once into a scratch directory removed at exit.
const std::string& MenuFile(int entries) {
  struct Scratch {
    std::filesystem::path Dir;
    std::map<int, std::string> Files;
    Scratch() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "autorun-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) Dir = pattern;
    }
    ~Scratch() {
      std::error_code ignored;
      if (!Dir.empty()) std::filesystem::remove_all(Dir, ignored);
    }
  };
  static Scratch scratch;
  auto [it, added] = scratch.Files.try_emplace(entries);
  if (added) {
    it->second = (scratch.Dir / ("menu" + std::to_string(entries) + ".sfa")).string();
    std::ofstream(it->second, std::ios::binary) << MenuText(entries);
  }
  return it->second;
}

// A 1 GiB file that holds only its first lines; the rest is a hole.
const std::string& OversizeFile() {
  static const std::string path = [] {
    const std::string& small = MenuFile(1);
    const std::string big = small.substr(0, small.size() - 4) + "-oversize.sfa";
    std::filesystem::copy_file(small, big, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    return big;
  }();
  return path;
}

void ReadOversizeFile(benchmark::State& state) {
  const std::string& file = OversizeFile();
  for (auto _ : state) {
    const TIniFile ini(file);
    if (ini.ReadString("Main", "AppName", "") != "Bench" || ini.Cut() != pcFileSize) {
      state.SkipWithError("the first part of the file was not read");
      break;
    }
  }
}

void LoadMenu(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string& file = MenuFile(entries);
  for (auto _ : state) {
    TMenu menu(file);
    benchmark::DoNotOptimize(menu.Items().data());
    if (menu.Items().size() != static_cast<std::size_t>(entries)) {
      state.SkipWithError("the menu lost entries");
      break;
    }
  }
  state.counters["per_entry"] = benchmark::Counter(
      entries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LoadMenu)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK(ReadOversizeFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
