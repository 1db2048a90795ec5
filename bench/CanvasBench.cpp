// The panel's paint is a same-size copy of its background buffer; it should cost about what
// copying the bytes costs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "graphics/Canvas.h"
#include "graphics/Resample.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Fonts and files come through the platform; the headless one needs no display.
HeadlessPlatform Host;
const CurrentPlatformScope HostIsCurrent(Host);

constexpr int Width = 1024;
constexpr int Height = 768;

void BM_CopyRect1024x768(benchmark::State& state) {
  Surface source(Width, Height, 0x123456);
  Surface target(Width, Height);
  TCanvas canvas(target);
  for (auto _ : state) {
    canvas.CopyRect({0, 0, Width, Height}, source, {0, 0});
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}
BENCHMARK(BM_CopyRect1024x768);

void BM_Memcpy1024x768(benchmark::State& state) {
  Surface source(Width, Height, 0x123456);
  Surface target(Width, Height);
  for (auto _ : state) {
    std::memcpy(target.Pixels().data(), source.Pixels().data(),
                static_cast<std::size_t>(Width) * Height * 4);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * Width * Height * 4);
}
BENCHMARK(BM_Memcpy1024x768);

void BM_FillRect1024x768(benchmark::State& state) {
  Surface target(Width, Height);
  TCanvas canvas(target);
  canvas.Brush().Color = clBtnFace;
  for (auto _ : state) {
    canvas.FillRect({0, 0, Width, Height});
    benchmark::DoNotOptimize(target.Pixels().data());
  }
}
BENCHMARK(BM_FillRect1024x768);

// A scaled window's picture, resampled once at start: the demo's 640 x 400 at 2 (each pixel
// repeated) and at 1.5 (area averages).
void BM_ResampleDemoPicture(benchmark::State& state) {
  Surface source(640, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      source.SetPixel(
          x, y, PixelFromRgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x40));
  const int width = static_cast<int>(state.range(0));
  const int height = width * 400 / 640;
  for (auto _ : state) {
    Surface result = ResampleAreaAverage(source, width, height);
    benchmark::DoNotOptimize(result.Pixels().data());
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}
BENCHMARK(BM_ResampleDemoPicture)->Arg(1280)->Arg(960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
