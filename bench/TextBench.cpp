// A caption with a text effect measures once and draws three times per paint; this runs
// that work three times over, the glyphs already cached, as one button paint does at most.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/Canvas.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Fonts and files come through the platform; the headless one needs no display.
HeadlessPlatform Host;
const CurrentPlatformScope HostIsCurrent(Host);

void UseCaptionFont(TCanvas& canvas, int charset) {
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetHeight(-19);
  canvas.Font().SetStyle({fsBold});
  canvas.Font().SetCharset(charset);
  canvas.Brush().Style = bsClear;
}

// "&Install the program" in Arabic, in the Arabic code page as an 8-bit menu holds it: shaped
// and ordered by the platform's engines.
const std::string ArabicCaption = "&\xCA\xCB\xC8\xED\xCA \xC7\xE1\xC8\xD1\xE4\xC7\xE3\xCC";
constexpr int ArabicCharset = 178;

// Three passes of measure and draw of a 20-character caption in a 233 by 24 button.
void CaptionThreePasses(benchmark::State& state, const std::string& text, int charset) {
  Surface surface(233, 24, 0x808080);
  TCanvas canvas(surface);
  UseCaptionFont(canvas, charset);
  TRect warm{0, 0, 233, 24};
  canvas.DrawTextEx(text, warm, DT_WORDBREAK | DT_EXPANDTABS);
  for (auto _ : state) {
    for (int pass = 0; pass < 3; ++pass) {
      TRect measured{0, 0, 231, 0};
      canvas.DrawTextEx(text, measured, DT_CALCRECT | DT_EXPANDTABS);
      TRect rect = measured.Offset(1 + pass, pass);
      canvas.Font().SetColor(pass == 2 ? clYellow : clBlack);
      canvas.DrawTextEx(text, rect, DT_WORDBREAK | DT_EXPANDTABS);
    }
    benchmark::DoNotOptimize(surface.Pixels().data());
  }
}

void MeasureOnly(benchmark::State& state, const std::string& text, int charset) {
  TCanvas canvas;
  UseCaptionFont(canvas, charset);
  TRect warm{0, 0, 231, 0};
  canvas.DrawTextEx(text, warm, DT_CALCRECT);
  for (auto _ : state) {
    TRect measured{0, 0, 231, 0};
    canvas.DrawTextEx(text, measured, DT_CALCRECT | DT_EXPANDTABS);
    benchmark::DoNotOptimize(measured);
  }
}

const std::string LatinCaption = "&Install the program";
constexpr int LatinCharset = 204;

void BM_CaptionThreePasses(benchmark::State& state) {
  CaptionThreePasses(state, LatinCaption, LatinCharset);
}
BENCHMARK(BM_CaptionThreePasses);

void BM_MeasureOnly(benchmark::State& state) {
  MeasureOnly(state, LatinCaption, LatinCharset);
}
BENCHMARK(BM_MeasureOnly);

void BM_ArabicCaptionThreePasses(benchmark::State& state) {
  CaptionThreePasses(state, ArabicCaption, ArabicCharset);
}
BENCHMARK(BM_ArabicCaptionThreePasses);

void BM_ArabicMeasureOnly(benchmark::State& state) {
  MeasureOnly(state, ArabicCaption, ArabicCharset);
}
BENCHMARK(BM_ArabicMeasureOnly);

}  // namespace

BENCHMARK_MAIN();
