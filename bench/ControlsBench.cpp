// The skinned controls' painting: one button state change and one full panel repaint.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "controls/BackPanel.h"
#include "controls/BitmapList.h"
#include "controls/SpeedButton.h"
#include "controls/TimerPool.h"
#include "imaging/Stream.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// A 24-bit bitmap file of a width by height gradient.
std::vector<std::uint8_t> GradientBitmapFile(int width, int height) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const auto imageSize = static_cast<std::uint32_t>(rowBytes * height);
  std::vector<std::uint8_t> bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put(54 + imageSize, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(imageSize, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      put(static_cast<std::uint32_t>((x * 255 / width) | ((y * 255 / height) << 8) | (0x60 << 16)),
          3);
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) bytes.push_back(0);
  }
  return bytes;
}

// A window of the given size: the panel with a picture of that size and buttons of the
// launcher's look, 233 by 24 each.
class TMenuScene {
 public:
  TMenuScene(int width, int height, int buttons) {
    Platform::SetCurrent(&Machine);
    Window = std::make_unique<TCustomControl>(nullptr);
    Window->SetBounds(0, 0, width, height);
    auto* list = new TSkinBitmapList(Window.get());
    Panel = new TSkinBackPanel(Window.get());
    Panel->SetParent(Window.get());
    Panel->SetAlign(alClient);
    Panel->SetImageList(list);
    auto* item = new TSkinBitmapListItem(list);
    TMemoryStream stream(GradientBitmapFile(width, height));
    item->GetBitmap().LoadFromStream(stream);
    list->Add(item);
    for (int i = 0; i < buttons; ++i) Buttons.push_back(AddButton(7, 6 + i * 30));
    Window->PaintInvalidated();
  }
  ~TMenuScene() {
    Window.reset();
    Platform::SetCurrent(nullptr);
  }

  TSkinSpeedButton* AddButton(int left, int top) {
    auto* button = new TSkinSpeedButton(Window.get());
    button->SetParent(Panel);
    button->SetBounds(left, top, 233, 24);
    button->Font().SetName("Times New Roman");
    button->Font().SetHeight(-19);
    button->Font().SetStyle({fsBold});
    button->Font().SetColor(clYellow);
    button->SetStyle(ubsExplorer);
    button->SetEnterColorChange(true);
    button->SetEnterColor(clWhite);
    button->FontFX().SetStyle(tdSunkenShadow);
    button->FontFX().SetColor(0, clNavy);
    button->FontFX().SetColor(1, clBlack);
    button->SetCaption("&Install the program");
    return button;
  }

  HeadlessPlatform Machine;
  std::unique_ptr<TCustomControl> Window;
  TSkinBackPanel* Panel = nullptr;
  std::vector<TSkinSpeedButton*> Buttons;
};

// Idle to hot to pressed to idle: three full paints of the button, at once, from the panel's
// buffer (the hot state also starts and the idle one stops the hover watchdog).
void BM_ButtonStateChanges(benchmark::State& state) {
  TMenuScene scene(640, 480, 1);
  TSkinSpeedButton& button = *scene.Buttons.front();
  for (auto _ : state) {
    button.StateChange(bsMouseOver);
    button.StateChange(bsDown);
    button.StateChange(bsUp);
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_ButtonStateChanges)->Unit(benchmark::kMicrosecond);

// The whole window painted again: the panel from its buffer, then its eight buttons.
void BM_FullPanelRepaint(benchmark::State& state) {
  TMenuScene scene(1024, 768, 8);
  for (auto _ : state) {
    scene.Window->Invalidate();
    scene.Window->PaintInvalidated();
  }
}
BENCHMARK(BM_FullPanelRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
