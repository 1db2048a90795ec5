#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "controls/BackPanel.h"
#include "controls/BitmapList.h"
#include "controls/TestPictures.h"
#include "controls/TimerPool.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"

// A window holding a background panel over its whole client area, the panel showing the
// picture of a one-item bitmap list, on the headless platform with its virtual clock.
class TPanelWindowTest : public ::testing::Test {
 public:
  static constexpr int WindowWidth = 300;
  static constexpr int WindowHeight = 100;

  void SetUp() override {
    Window = std::make_unique<TCustomControl>(nullptr);
    Window->SetBounds(0, 0, WindowWidth, WindowHeight);
    List = new TSkinBitmapList(Window.get());
    Panel = new TSkinBackPanel(Window.get());
    Panel->SetParent(Window.get());
    Panel->SetAlign(alClient);
    Panel->SetImageList(List);
  }

  void TearDown() override { Window.reset(); }

  // Loads the picture into a new item first, then adds it, as the main window does.
  void AddPicture(const Surface& picture) {
    auto* item = new TSkinBitmapListItem(List);
    LoadPicture(item->GetBitmap(), picture);
    List->Add(item);
  }

  void PaintWindow() { Window->PaintInvalidated(); }
  std::uint32_t WindowPixel(int x, int y) { return Window->WindowSurface().Pixel(x, y); }

  // Moves the virtual clock and hands every timer tick to the timer service.
  void AdvanceClock(std::uint64_t ms) {
    for (std::uint64_t step = 0; step < ms; step += 10) {
      Machine.AdvanceClock(10);
      Event event;
      while (Machine.PeekEvent(event)) {
        if (event.Type == EventType::Timer) SkinApplication().PlatformTimerTicked();
      }
    }
  }

  HeadlessPlatform Machine;
  ScopedProcess Process{Machine};
  std::unique_ptr<TCustomControl> Window;
  TSkinBitmapList* List = nullptr;
  TSkinBackPanel* Panel = nullptr;
};
