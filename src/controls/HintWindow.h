#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Form.h"
#include "graphics/Font.h"

// Where a tooltip of size goes for the pointer at cursor: below-right of the pointer (below
// its cursorHeight), pulled left to stay inside area, and above the pointer where there is no
// room below.
TPoint HintPlace(TPoint cursor, TPoint size, const TRect& area, int cursorHeight);

// A tooltip: a frameless popup that never takes the focus, with a one-pixel frame around
// text in the desktop's tooltip colours and font.
class TSkinHintWindow : public TForm {
 public:
  explicit TSkinHintWindow(TComponent* owner);

  // Lays text (8-bit text in the charset's encoding) out, wrapped at a readable width, and
  // shows it near the pointer at cursor on the screen that holds it.
  void ShowAt(const std::string& text, TFontCharset charset, TPoint cursor);
  const std::string& Text() const { return Text_; }

 protected:
  void Paint() override;

 private:
  TPoint Measure(int maxTextWidth);
  int Padding() const;

  std::string Text_;
  TColor Background_ = 0;
  TColor TextColor_ = 0;
};

// Shows a control's hint once the pointer has rested for the desktop's hover time and hides
// it when the pointer leaves, on a press and on a key. The window and the timer item exist
// only while needed, so an untouched menu costs nothing.
class TSkinHintTracker {
 public:
  TSkinHintTracker() = default;
  TSkinHintTracker(const TSkinHintTracker&) = delete;
  TSkinHintTracker& operator=(const TSkinHintTracker&) = delete;
  ~TSkinHintTracker();

  // The pointer entered source, whose hint is text; an empty text hides any hint. Entering
  // the source that is already watched or shown again changes nothing.
  void Enter(const void* source, std::string text, TFontCharset charset);
  // The pointer left source: its hint goes (another control's stays).
  void Leave(const void* source);
  // A press or a key came: the hint goes and stays away until the next
  // Enter.
  void Cancel();

  bool Showing() const;
  // The window once a hint has been shown; nullptr before.
  const TSkinHintWindow* Window() const { return Window_.get(); }

 private:
  void Tick();
  void StartWatch();
  void StopWatch();

  const void* Source_ = nullptr;
  std::string Text_;
  TFontCharset Charset_ = DEFAULT_CHARSET;
  std::uint16_t Timer_ = 0;
  TPoint RestPoint_;
  std::uint64_t RestSince_ = 0;
  int HoverMs_ = 0;
  std::unique_ptr<TSkinHintWindow> Window_;
};
