#include "platform/win32/Win32Taskbar.h"

#include "platform/win32/SystemHeaders.h"

#include <utility>

#include "platform/win32/Win32Events.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr wchar_t CarrierClass[] = L"TApplication";
// No area of its own, but a caption, a system menu and a minimise box, so the task-bar button's
// menu offers restore, minimise and close.
constexpr DWORD CarrierStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

Win32Taskbar* TaskbarOf(HWND hwnd) {
  return reinterpret_cast<Win32Taskbar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The task bar rides along in the creation parameters and stays in the window's user data.
LRESULT CALLBACK CarrierProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Win32Taskbar* taskbar = TaskbarOf(hwnd);
  std::intptr_t result = 0;
  if (taskbar && taskbar->HandleMessage(message, wParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Whether the program was started to be minimised (a shortcut's "Run: Minimised").
bool StartsMinimized() {
  STARTUPINFOW info{};
  info.cb = sizeof info;
  GetStartupInfoW(&info);
  if (!(info.dwFlags & STARTF_USESHOWWINDOW)) return false;
  switch (info.wShowWindow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return true;
    default:
      return false;
  }
}

}  // namespace

Win32Taskbar::Win32Taskbar(Win32Events& events, std::function<HWND__*(WindowId)> handleOf,
                           std::function<std::vector<WindowId>()> windows)
    : Translation_(events), HandleOf_(std::move(handleOf)), Windows_(std::move(windows)) {}

Win32Taskbar::~Win32Taskbar() {
  Drop();
}

// The class of the program's windows (their cursor and icons), with its own procedure.
bool Win32Taskbar::RegisterCarrierClass(HINSTANCE__* instance, HICON__* icon, HICON__* smallIcon) {
  WNDCLASSEXW carrier{};
  carrier.cbSize = sizeof carrier;
  carrier.lpfnWndProc = CarrierProc;
  carrier.hInstance = instance;
  carrier.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  carrier.hIcon = icon;
  carrier.hIconSm = smallIcon;
  carrier.lpszClassName = CarrierClass;
  return RegisterClassExW(&carrier) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void Win32Taskbar::Carry(WindowId window, HWND__* hwnd, HICON__* icon, const std::string& title) {
  if (!Carrier_ && !CreateCarrier()) return;
  SetWindowTextW(Carrier_, Wide(title).c_str());
  if (Carried_ != window) {
    Carried_ = window;
    SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Carrier_));
    if (icon) GiveIcon(icon);
    if (IsWindowVisible(hwnd)) ShowWindow(Carrier_, SW_SHOWNA);
  }
}

// At the primary screen's centre, so the system's minimise and restore animations run there. It
// is never moved, sized or maximised: its system menu, and the button's, lack those commands.
bool Win32Taskbar::CreateCarrier() {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  Carrier_ = CreateWindowExW(0, CarrierClass, L"", CarrierStyle, x, y, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
  if (!Carrier_) return false;
  if (HMENU menu = GetSystemMenu(Carrier_, FALSE)) {
    for (UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(menu, command, MF_BYCOMMAND);
  }
  return true;
}

void Win32Taskbar::GiveIcon(HICON__* icon) {
  SendMessageW(Carrier_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Carrier_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Win32Taskbar::Drop() {
  if (Carrier_) ::DestroyWindow(Carrier_);
  Carrier_ = nullptr;
  Carried_ = NoWindow;
}

bool Win32Taskbar::IsMinimized() const {
  return IsIconic(Carrier_);
}

void Win32Taskbar::Minimize() {
  ShowWindow(Carrier_, SW_MINIMIZE);
}

// The carried window comes and goes with its button; minimised, the carrier is (the system
// then hides the windows it owns, and shows them again when it is restored).
void Win32Taskbar::Show(HWND__* hwnd, ShowCommand command, bool firstShow) {
  switch (command) {
    case ShowCommand::Hide:
      ShowWindow(hwnd, SW_HIDE);
      ShowWindow(Carrier_, SW_HIDE);
      break;
    case ShowCommand::Show:
      if (firstShow && StartsMinimized()) {
        // Only the button, until it is restored.
        ShowWindow(Carrier_, SW_SHOWMINNOACTIVE);
        HiddenWhileMinimized_.push_back(Carried_);
        break;
      }
      ShowWindow(Carrier_, SW_SHOWNA);
      ShowWindow(hwnd, SW_SHOW);
      SetForegroundWindow(hwnd);
      break;
    case ShowCommand::ShowInactive:
      ShowWindow(Carrier_, SW_SHOWNA);
      ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      break;
    case ShowCommand::Minimize:
      ShowWindow(Carrier_, SW_MINIMIZE);
      break;
    case ShowCommand::Restore:
      if (IsIconic(Carrier_)) ShowWindow(Carrier_, SW_RESTORE);
      if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
      SetForegroundWindow(hwnd);
      break;
  }
}

// What the user does to the task-bar button is done to the carried window: activating it
// activates that window (or its open notice), closing it closes that window, minimising and
// restoring it are that window's.
bool Win32Taskbar::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t& result) {
  HWND carried = HandleOf_(Carried_);
  if (!carried) return false;
  result = 0;
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(Carrier_)) {
        SetActiveWindow(GetLastActivePopup(carried));
      }
      return true;
    case WM_CLOSE:
      Translation_.Close(Carried_);
      return true;
    case WM_SIZE: {
      if (wParam != SIZE_MINIMIZED && !Translation_.WasMinimized()) return false;
      if (wParam == SIZE_MINIMIZED) {
        HideOwnedWindows();
      } else {
        ShowOwnedWindows();
      }
      RECT client{};
      GetClientRect(carried, &client);
      Translation_.Size(Carried_, wParam, MAKELPARAM(client.right, client.bottom));
      return false;
    }
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    default:
      return false;
  }
}

// Windows hides the windows a minimised window owns and shows them again on its restore; Wine
// leaves them on the desktop, so this is done here too (a window the system has hidden
// already is not touched).
void Win32Taskbar::HideOwnedWindows() {
  HiddenWhileMinimized_.clear();
  for (WindowId id : Windows_()) {
    if (IsWindowVisible(HandleOf_(id))) HiddenWhileMinimized_.push_back(id);
  }
  for (WindowId id : HiddenWhileMinimized_) ShowWindow(HandleOf_(id), SW_HIDE);
}

void Win32Taskbar::ShowOwnedWindows() {
  for (WindowId id : std::exchange(HiddenWhileMinimized_, {})) {
    if (HWND hwnd = HandleOf_(id)) ShowWindow(hwnd, SW_SHOWNA);
  }
  if (HWND carried = HandleOf_(Carried_)) SetActiveWindow(GetLastActivePopup(carried));
}
