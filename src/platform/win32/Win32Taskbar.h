#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

struct HWND__;
struct HICON__;
struct HINSTANCE__;
class Win32Events;

// The program's one task-bar button, on a hidden owner window of the program (the carrier)
// instead of the window it stands for (the carried one): the system gives a button to an
// unowned window that is shown, and to no owned one. The carrier has no area, so only its
// button is seen; what the user does to the button is done to the carried window.
class Win32Taskbar {
 public:
  // handleOf: a window's handle, null once it is gone. windows: the program's windows.
  Win32Taskbar(Win32Events& events, std::function<HWND__*(WindowId)> handleOf,
               std::function<std::vector<WindowId>()> windows);
  ~Win32Taskbar();
  Win32Taskbar(const Win32Taskbar&) = delete;
  Win32Taskbar& operator=(const Win32Taskbar&) = delete;

  // The carrier's window class with the program's icons, registered once with the program's;
  // false when it cannot be.
  static bool RegisterCarrierClass(HINSTANCE__* instance, HICON__* icon, HICON__* smallIcon);

  // The button, titled title, moves to window (handle hwnd, with its icon when it has one).
  void Carry(WindowId window, HWND__* hwnd, HICON__* icon, const std::string& title);
  WindowId Carried() const { return Carried_; }
  void GiveIcon(HICON__* icon);
  // The carried window is gone, and the button with it.
  void Drop();
  // Shows the carried window (hwnd) and its button; firstShow: the program's first showing,
  // which follows how the program was started.
  void Show(HWND__* hwnd, ShowCommand command, bool firstShow);
  bool IsMinimized() const;
  // Minimising the carrier hides what it owns.
  void Minimize();

  // For the carrier's window procedure; false when the system's default handling is to
  // follow.
  bool HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t& result);

 private:
  bool CreateCarrier();
  void HideOwnedWindows();
  void ShowOwnedWindows();

  Win32Events& Translation_;
  std::function<HWND__*(WindowId)> HandleOf_;
  std::function<std::vector<WindowId>()> Windows_;
  HWND__* Carrier_ = nullptr;
  WindowId Carried_ = NoWindow;
  std::vector<WindowId> HiddenWhileMinimized_;
};
