#pragma once

#include <cstdint>
#include <vector>

#include "platform/EventQueue.h"

struct tagRECT;

// Our windows' messages made into events on the queue: the mouse, keys and typed characters,
// activation, sizing with minimising and restoring, a change of density, a close request.
class Win32Events {
 public:
  explicit Win32Events(EventQueue& queue) : Queue_(queue) {}

  // Close, size, activation and input; false when the system's default handling is to
  // follow (keys of the system, Alt held or F10, keep theirs, so Alt+F4 and Alt+Space still
  // work).
  bool Translate(WindowId window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void Close(WindowId window);
  void Size(WindowId window, std::uintptr_t kind, std::intptr_t size);
  // The window is resized by the program once it has scaled its contents, at the suggested
  // place.
  void Density(WindowId window, int pixelsPerInch, const tagRECT& suggested);
  // Whether the last size reported was a minimising one.
  bool WasMinimized() const { return WasMinimized_; }

 private:
  bool Input(WindowId window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  void Character(WindowId window, wchar_t unit, bool alt);

  EventQueue& Queue_;
  wchar_t HighSurrogate_ = 0;
  bool WasMinimized_ = false;
};

// The loop. Dispatches the thread's messages to the window procedures until the queue has an
// event or none is left; the thread's quit message becomes Quit.
void PumpMessages(EventQueue& queue);
// Sleeps until a message arrives, one of handles is signalled or waitMs passes (INFINITE: no
// limit).
void WaitForMessages(const std::vector<void*>& handles, std::uint32_t waitMs);
