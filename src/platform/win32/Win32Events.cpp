/*
 * Turns a window's messages into events on the shared EventQueue. Translate handles close, size
 * and activation itself and passes the rest to Input, which builds mouse, key and character
 * events. Its result tells whether the message was handled; false leaves it to the system's
 * default handling. The object keeps two pieces of state between messages: a waiting high
 * surrogate, and whether the window was last minimised, which puts a Restore before the next
 * Resize. PumpMessages and WaitForMessages make up the loop: pump until an event is queued or no
 * messages remain, then sleep.
 */
#include "platform/win32/Win32Events.h"

#include "platform/win32/SystemHeaders.h"

#include "platform/CodePage.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Text.h"

namespace {

unsigned ShiftState() {
  unsigned shift = 0;
  // GetKeyState is negative while the key is held down.
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

TPoint PointOf(LPARAM lParam) {
  // The casts to short keep negative coordinates, as happen when the pointer is captured left of
  // or above the window: a low word of 0xFFFF becomes −1.
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

TMouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

}  // namespace

bool Win32Events::Translate(WindowId window, unsigned message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      Close(window);
      return true;
    case WM_SIZE:
      Size(window, wParam, lParam);
      // Sizing is reported but still left to the default handling.
      return false;
    case WM_ACTIVATE:
      Queue_.Push(LOWORD(wParam) == WA_INACTIVE ? EventType::Deactivate : EventType::Activate,
                  window);
      return false;
    default:
      return Input(window, message, wParam, lParam);
  }
}

void Win32Events::Close(WindowId window) {
  Queue_.Push(EventType::Close, window);
}

void Win32Events::Density(WindowId window, int pixelsPerInch, const RECT& suggested) {
  Event event;
  event.Type = EventType::Density;
  event.Window = window;
  event.Key = pixelsPerInch;
  event.Area = RectOf(suggested);
  Queue_.Push(event);
}

void Win32Events::Size(WindowId window, std::uintptr_t kind, std::intptr_t size) {
  Event event;
  event.Window = window;
  if (kind == SIZE_MINIMIZED) {
    WasMinimized_ = true;
    event.Type = EventType::Minimize;
    // A minimise queues only Minimize, with no Resize for it.
    return Queue_.Push(event);
  }
  // The first size after a minimise queues Restore first, then the Resize below.
  if (WasMinimized_) {
    WasMinimized_ = false;
    event.Type = EventType::Restore;
    Queue_.Push(event);
  }
  event.Type = EventType::Resize;
  event.Size = {LOWORD(size), HIWORD(size)};
  Queue_.Push(event);
}

// Every message of a window passes through here: the key state (a round trip to the window
// system each) is asked of input messages only.
bool Win32Events::Input(WindowId window, unsigned message, std::uintptr_t wParam,
                        std::intptr_t lParam) {
  Event event;
  event.Window = window;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      event.Type =
          message == WM_MOUSEMOVE ? EventType::MouseMove
          : (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
              ? EventType::MouseDown
              : EventType::MouseUp;
      event.Shift = ShiftState();
      event.Button = ButtonOf(message);
      event.Position = PointOf(lParam);
      Queue_.Push(event);
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.Type =
          message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      event.Shift = ShiftState();
      event.Key = static_cast<int>(wParam);
      // Bit 30 of lParam is set when the key was already down, so a held key's later WM_KEYDOWN
      // messages count as repeats.
      event.Repeat = event.Type == EventType::KeyDown && (lParam & (1L << 30)) != 0;
      Queue_.Push(event);
      // System keys are queued but still passed on, so the system keeps Alt and F10 combinations
      // such as Alt+F4.
      return message == WM_KEYDOWN || message == WM_KEYUP;
    case WM_CHAR:
    case WM_SYSCHAR:
      Character(window, static_cast<wchar_t>(wParam), message == WM_SYSCHAR);
      // Alt+Space opens the system menu; other Alt+letters are ours, without the beep.
      return !(message == WM_SYSCHAR && wParam == L' ');
    default:
      return false;
  }
}

// A character outside the basic plane comes as two messages, one for each surrogate.
void Win32Events::Character(WindowId window, wchar_t unit, bool alt) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    HighSurrogate_ = unit;
    return;
  }
  char32_t c = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    // A low surrogate without a high one before it is dropped.
    if (!HighSurrogate_) return;
    // Example: the pair D83D, DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    c = 0x10000 + ((char32_t{HighSurrogate_} - 0xD800) << 10) + (c - 0xDC00);
  }
  // Cleared for every character delivered, so a high surrogate followed by a plain character is
  // forgotten.
  HighSurrogate_ = 0;
  Event event;
  event.Type = EventType::Char;
  event.Window = window;
  event.Char = c;
  event.Text = EncodeCodePage(std::u32string(1, c), TextCodePage());
  // WM_SYSCHAR is reported with Alt set, whatever the key state says.
  event.Shift = ShiftState() | (alt ? ssAlt : 0);
  Queue_.Push(event);
}

void PumpMessages(EventQueue& queue) {
  MSG msg;
  // Stops as soon as one message has queued an event; WM_QUIT queues Quit, so the loop ends after
  // it too.
  while (queue.Empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      queue.Push(EventType::Quit);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WaitForMessages(const std::vector<void*>& handles, std::uint32_t waitMs) {
  // MWMO_INPUTAVAILABLE also wakes the wait for input that is already in the thread's queue, even
  // if an earlier peek saw it.
  MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()),
                              const_cast<HANDLE*>(handles.data()), waitMs, QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}
