#include "platform/win32/Win32Platform.h"

#include "platform/win32/SystemHeaders.h"

#include <algorithm>
#include <utility>

#include "base/Exception.h"
#include "base/Messages.h"
#include "platform/CodePage.h"
#include "platform/win32/DibInfo.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr wchar_t WindowClass[] = L"AutorunWindow";
constexpr wchar_t QueueClass[] = L"AutorunQueue";
constexpr wchar_t CarrierClass[] = L"TApplication";
constexpr UINT_PTR TimerId = 1;

constexpr DWORD NormalStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// No area of its own, but a caption, a system menu and a minimise box, so the task-bar button's
// menu offers restore, minimise and close.
constexpr DWORD CarrierStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

Win32Platform* PlatformOf(HWND hwnd) {
  return reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The platform rides along in the creation parameters and stays in the window's user data.
void RememberPlatform(HWND hwnd, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) RememberPlatform(hwnd, lParam);
  Win32Platform* platform = PlatformOf(hwnd);
  std::intptr_t result = 0;
  if (platform && platform->HandleMessage(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK QueueProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) RememberPlatform(hwnd, lParam);
  if (Win32Platform* platform = PlatformOf(hwnd)) platform->HandleQueueMessage(message, wParam);
  if (message == WM_QUERYENDSESSION) return TRUE;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CarrierProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) RememberPlatform(hwnd, lParam);
  Win32Platform* platform = PlatformOf(hwnd);
  std::intptr_t result = 0;
  if (platform && platform->HandleCarrierMessage(message, wParam, result)) return result;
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

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = WindowProc;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The program's own icon, where the file has one, for windows not given another.
  window.hIcon = LoadIconW(instance, L"MAINICON");
  window.lpszClassName = WindowClass;
  WNDCLASSEXW queue{};
  queue.cbSize = sizeof queue;
  queue.lpfnWndProc = QueueProc;
  queue.hInstance = instance;
  queue.lpszClassName = QueueClass;
  WNDCLASSEXW carrier = window;
  carrier.lpfnWndProc = CarrierProc;
  carrier.lpszClassName = CarrierClass;
  const auto registered = [](const WNDCLASSEXW& c) {
    return RegisterClassExW(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  };
  const bool windowOk = registered(window);
  const bool queueOk = registered(queue);
  const bool carrierOk = registered(carrier);
  return windowOk && queueOk && carrierOk;
}

// A function of a system library, looked up so that the program still starts on a system
// without it; only from the system's own folder, never from the program's (a disc's).
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The density of the primary monitor, where the main window opens; the system's where the
// system has no per-monitor density (before Windows 8.1).
int PrimaryMonitorPixelsPerInch() {
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto getDpiForMonitor =
      SystemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  if (getDpiForMonitor) {
    UINT x = 0;
    UINT y = 0;
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (SUCCEEDED(getDpiForMonitor(primary, 0 /* effective */, &x, &y)) && y > 0)
      return static_cast<int>(y);
  }
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return pixelsPerInch;
}

// The desktop's metrics at a density, where the system can give them so.
bool NonClientMetricsAt(NONCLIENTMETRICSW& metrics, int pixelsPerInch) {
  using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi =
      SystemFunction<ForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0,
                       static_cast<UINT>(pixelsPerInch)))
    return true;
  return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != 0;
}

TRect RectOf(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

unsigned ShiftState() {
  unsigned shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
  return shift;
}

TPoint PointOf(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Our pixels are 0x00RRGGBB, which is a 32-bit DIB's own order.
void Blit(HDC dc, const Win32WindowData& data, const TRect& wanted) {
  const TRect area = IntersectRect(wanted, {0, 0, data.ShownWidth, data.ShownHeight});
  if (area.IsEmpty()) return;
  const BITMAPINFO info = TopDownInfo(data.ShownWidth, area.Height());
  SetDIBitsToDevice(dc, area.Left, area.Top, static_cast<DWORD>(area.Width()),
                    static_cast<DWORD>(area.Height()), area.Left, 0, 0,
                    static_cast<UINT>(area.Height()),
                    data.Shown.data() + static_cast<std::size_t>(area.Top) * data.ShownWidth, &info,
                    DIB_RGB_COLORS);
}

HICON IconFromPixels(const IconPixels& icon) {
  const BITMAPINFO info = TopDownInfo(icon.Width, icon.Height);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  std::copy(icon.Argb.begin(), icon.Argb.end(), static_cast<std::uint32_t*>(bits));
  // The alpha channel decides; the mask only has to exist.
  HBITMAP mask = CreateBitmap(icon.Width, icon.Height, 1, 1, nullptr);
  ICONINFO iconInfo{};
  iconInfo.fIcon = TRUE;
  iconInfo.hbmColor = colour;
  iconInfo.hbmMask = mask;
  HICON result = CreateIconIndirect(&iconInfo);
  DeleteObject(colour);
  DeleteObject(mask);
  return result;
}

std::uint8_t PitchOfFamily(BYTE pitchAndFamily) {
  switch (pitchAndFamily & 3) {
    case VARIABLE_PITCH:
      return 1;
    case FIXED_PITCH:
      return 2;
    default:
      return 0;
  }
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

Win32Platform::Win32Platform() : BackendPlatform(NewHostServices()) {
  Instance_ = GetModuleHandleW(nullptr);
  if (!RegisterClasses(Instance_)) throw EOutOfResources(Messages::SOutOfResources);
  Queue_ =
      CreateWindowExW(0, QueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance_, this);
  if (!Queue_) throw EOutOfResources(Messages::SOutOfResources);
  PixelsPerInch_ = PrimaryMonitorPixelsPerInch();
}

Win32Platform::~Win32Platform() {
  StopTimer();
  while (!Windows_.empty()) DestroyWindow(Windows_.begin()->first);
  DropCarrier();
  ::DestroyWindow(Queue_);
}

HWND__* Win32Platform::HandleOf(WindowId window) const {
  const Win32WindowData* data = Find(window);
  return data ? data->Handle : nullptr;
}

WindowId Win32Platform::IdOf(HWND hwnd) const {
  for (const auto& [id, data] : Windows_) {
    if (data.Handle == hwnd) return id;
  }
  return NoWindow;
}

// Windows.

WindowId Win32Platform::NewWindow(WindowKind kind) {
  const bool dialog = kind == WindowKind::Dialog;
  HWND hwnd = CreateWindowExW(dialog ? WS_EX_DLGMODALFRAME : 0, WindowClass, L"",
                              dialog ? DialogStyle : NormalStyle, 0, 0, 0, 0, nullptr, nullptr,
                              Instance_, this);
  if (!hwnd) throw EOutOfResources(Messages::SOutOfResources);
  const WindowId id = NextId_++;
  Win32WindowData data;
  data.Kind = kind;
  data.Handle = hwnd;
  AddWindow(id, std::move(data));
  return id;
}

void Win32Platform::DestroyWindow(WindowId window) {
  Win32WindowData* data = Find(window);
  if (!data) return;
  HWND hwnd = data->Handle;
  HICON icon = data->Icon;
  RemoveWindow(window);
  ::DestroyWindow(hwnd);
  if (window == Carried_) DropCarrier();
  if (icon) DestroyIcon(icon);
}

void Win32Platform::SetCaption(WindowId window, const std::string& caption) {
  if (Win32WindowData* data = Find(window)) SetWindowTextW(data->Handle, Wide(caption).c_str());
}

void Win32Platform::SetIcon(WindowId window, const IconPixels& icon) {
  Win32WindowData* data = Find(window);
  if (!data || icon.Empty()) return;
  HICON made = IconFromPixels(icon);
  if (!made) return;
  SendMessageW(data->Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
  SendMessageW(data->Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
  if (data->Icon) DestroyIcon(data->Icon);
  data->Icon = made;
  if (window == Carried_) GiveCarrierIcon(made);
}

void Win32Platform::SetBounds(WindowId window, const TRect& outer) {
  if (Win32WindowData* data = Find(window)) {
    SetWindowPos(data->Handle, nullptr, outer.Left, outer.Top, outer.Width(), outer.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

TRect Win32Platform::Bounds(WindowId window) const {
  const Win32WindowData* data = Find(window);
  if (!data) return {};
  RECT r{};
  GetWindowRect(data->Handle, &r);
  return RectOf(r);
}

FrameExtents Win32Platform::Frame(WindowId window) const {
  const Win32WindowData* data = Find(window);
  if (!data) return {};
  RECT outer{}, client{};
  GetWindowRect(data->Handle, &outer);
  GetClientRect(data->Handle, &client);
  POINT origin{0, 0};
  ClientToScreen(data->Handle, &origin);
  return {origin.x - outer.left, origin.y - outer.top, outer.right - (origin.x + client.right),
          outer.bottom - (origin.y + client.bottom)};
}

void Win32Platform::Show(WindowId window, ShowCommand command) {
  Win32WindowData* data = Find(window);
  if (!data) return;
  if (window == Carried_) return ShowCarried(*data, command);
  switch (command) {
    case ShowCommand::Hide:
      ShowWindow(data->Handle, SW_HIDE);
      break;
    case ShowCommand::Show:
      // The first normal window follows how the program was started (the start-up info's
      // show state, as SW_SHOWDEFAULT asks); every later showing is a plain one.
      if (FirstShow_ && data->Kind == WindowKind::Normal) {
        FirstShow_ = false;
        ShowWindow(data->Handle, SW_SHOWDEFAULT);
      } else {
        ShowWindow(data->Handle, SW_SHOW);
      }
      SetForegroundWindow(data->Handle);
      break;
    case ShowCommand::Minimize:
      ShowWindow(data->Handle, SW_MINIMIZE);
      break;
    case ShowCommand::Restore:
      ShowWindow(data->Handle, SW_RESTORE);
      SetForegroundWindow(data->Handle);
      break;
  }
}

bool Win32Platform::IsVisible(WindowId window) const {
  const Win32WindowData* data = Find(window);
  return data && IsWindowVisible(data->Handle);
}

bool Win32Platform::IsMinimized(WindowId window) const {
  const Win32WindowData* data = Find(window);
  return data && (IsIconic(data->Handle) || (window == Carried_ && IsIconic(Carrier_)));
}

void Win32Platform::Activate(WindowId window) {
  if (Win32WindowData* data = Find(window)) SetForegroundWindow(data->Handle);
}

WindowId Win32Platform::ActiveWindow() const {
  return IdOf(GetActiveWindow());
}

void Win32Platform::EnableInput(WindowId window, bool enabled) {
  BackendPlatform::EnableInput(window, enabled);
  if (Win32WindowData* data = Find(window)) EnableWindow(data->Handle, enabled);
}

namespace {
// Pixels inside both sizes keep their value; new ones are black.
void ResizeShown(Win32WindowData& data, int width, int height) {
  if (data.ShownWidth == width && data.ShownHeight == height) return;
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height, 0);
  const int keepWidth = std::min(width, data.ShownWidth);
  for (int y = 0; y < std::min(height, data.ShownHeight); ++y) {
    std::copy_n(data.Shown.data() + static_cast<std::size_t>(y) * data.ShownWidth, keepWidth,
                shown.data() + static_cast<std::size_t>(y) * width);
  }
  data.Shown = std::move(shown);
  data.ShownWidth = width;
  data.ShownHeight = height;
}
}  // namespace

PixelView Win32Platform::WindowPixels(WindowId window, TPoint size) {
  Win32WindowData* data = Find(window);
  if (!data || size.X <= 0 || size.Y <= 0) return {};
  ResizeShown(*data, size.X, size.Y);
  return {data->Shown.data(), size.X, size.Y, size.X};
}

// Pixels drawn in place need no copy.
void Win32Platform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  Win32WindowData* data = Find(window);
  if (!data || pixels.Width <= 0 || pixels.Height <= 0) return;
  const bool own = pixels.Pixels == data->Shown.data();
  if (!own) ResizeShown(*data, pixels.Width, pixels.Height);
  HDC dc = GetDC(data->Handle);
  for (const TRect& rect : dirty) {
    const TRect area = IntersectRect(rect, {0, 0, pixels.Width, pixels.Height});
    if (area.IsEmpty()) continue;
    for (int y = area.Top; !own && y < area.Bottom; ++y) {
      std::copy(pixels.Row(y) + area.Left, pixels.Row(y) + area.Right,
                data->Shown.data() + static_cast<std::size_t>(y) * pixels.Width + area.Left);
    }
    Blit(dc, *data, area);
  }
  ReleaseDC(data->Handle, dc);
}

void Win32Platform::Paint(WindowId window, HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  const TRect area = RectOf(paint.rcPaint);
  if (const Win32WindowData* data = Find(window)) Blit(dc, *data, area);
  EndPaint(hwnd, &paint);
  Event event;
  event.Type = EventType::Paint;
  event.Window = window;
  event.Area = area;
  Events_.Push(event);
}

// Messages.

bool Win32Platform::HandleMessage(HWND__* hwnd, unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam, std::intptr_t& result) {
  const WindowId window = IdOf(hwnd);
  if (window == NoWindow) return false;
  result = 0;
  switch (message) {
    case WM_CLOSE:
      Events_.Push(EventType::Close, window);
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the whole client is painted from our pixels
      return true;
    case WM_PAINT:
      Paint(window, hwnd);
      return true;
    case WM_SIZE:
      HandleSize(window, wParam, lParam);
      return false;
    case WM_ACTIVATE: {
      Event event;
      event.Type = LOWORD(wParam) == WA_INACTIVE ? EventType::Deactivate : EventType::Activate;
      event.Window = window;
      Events_.Push(event);
      return false;
    }
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      HandleQueueMessage(message, wParam);
      return true;
    case WM_DPICHANGED:
      HandleDensity(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return true;
    case WM_SYSCOMMAND:
      // The carried window's minimise box minimises the carrier, which hides what it owns.
      if (window != Carried_ || (wParam & 0xFFF0) != SC_MINIMIZE) return false;
      ShowWindow(Carrier_, SW_MINIMIZE);
      return true;
    default:
      return HandleInput(window, message, wParam, lParam);
  }
}

// The window is resized by the program once it has scaled its contents, at the suggested place.
void Win32Platform::HandleDensity(WindowId window, int pixelsPerInch, const RECT& suggested) {
  PixelsPerInch_ = pixelsPerInch;
  Event event;
  event.Type = EventType::Density;
  event.Window = window;
  event.Key = pixelsPerInch;
  event.Area = RectOf(suggested);
  Events_.Push(event);
}

void Win32Platform::HandleSize(WindowId window, std::uintptr_t kind, std::intptr_t size) {
  Event event;
  event.Window = window;
  if (kind == SIZE_MINIMIZED) {
    WasMinimized_ = true;
    event.Type = EventType::Minimize;
    return Events_.Push(event);
  }
  if (WasMinimized_) {
    WasMinimized_ = false;
    event.Type = EventType::Restore;
    Events_.Push(event);
  }
  event.Type = EventType::Resize;
  event.Size = {LOWORD(size), HIWORD(size)};
  Events_.Push(event);
}

// Input: true when the message was taken and needs no default handling. Keys of the system
// (Alt held, F10) keep theirs, so Alt+F4 and Alt+Space still work.
bool Win32Platform::HandleInput(WindowId window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  Event event;
  event.Window = window;
  event.Shift = ShiftState();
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
      event.Button = ButtonOf(message);
      event.Position = PointOf(lParam);
      Events_.Push(event);
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      event.Type =
          message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      event.Key = static_cast<int>(wParam);
      Events_.Push(event);
      return message == WM_KEYDOWN || message == WM_KEYUP;
    case WM_CHAR:
    case WM_SYSCHAR:
      HandleCharacter(window, static_cast<wchar_t>(wParam), message == WM_SYSCHAR);
      // Alt+Space opens the system menu; other Alt+letters are ours, without the beep.
      return !(message == WM_SYSCHAR && wParam == L' ');
    default:
      return false;
  }
}

// A character outside the basic plane comes as two messages, one for each surrogate.
void Win32Platform::HandleCharacter(WindowId window, wchar_t unit, bool alt) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    HighSurrogate_ = unit;
    return;
  }
  char32_t c = unit;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (!HighSurrogate_) return;
    c = 0x10000 + ((char32_t{HighSurrogate_} - 0xD800) << 10) + (c - 0xDC00);
  }
  HighSurrogate_ = 0;
  Event event;
  event.Type = EventType::Char;
  event.Window = window;
  event.Char = c;
  event.Text = EncodeText(std::u32string(1, c), TextCodePage());
  event.Shift = ShiftState() | (alt ? ssAlt : 0);
  Events_.Push(event);
}

void Win32Platform::HandleQueueMessage(unsigned message, std::uintptr_t wParam) {
  if (message == WM_TIMER && wParam == TimerId && TimerRunning_) {
    Events_.PushOnce(EventType::Timer);
  } else if (message == WM_ENDSESSION && wParam) {
    // The session ends: the program is to end now, without waiting for its quit message.
    QueueTermination();
  }
}

void Win32Platform::Pump() {
  MSG msg;
  while (Events_.Empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuit();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32Platform::Gather() {
  Pump();
  if (Events_.Empty()) SettleFiles();
}

void Win32Platform::WaitEvent() {
  WaitFor(-1);
}

bool Win32Platform::WaitEventFor(int ms) {
  return WaitFor(std::max(0, ms));
}

bool Win32Platform::WaitFor(int timeoutMs) {
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutMs));
  Pump();
  SettleFiles();
  while (Events_.Empty()) {
    const ULONGLONG now = GetTickCount64();
    if (timeoutMs >= 0 && now >= until) return false;
    DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(until - now);
    const int settle = MsToSettledFiles(now);
    if (settle >= 0) wait = std::min(wait, static_cast<DWORD>(settle));
    const std::vector<void*>& folders = Files_.Handles();
    MsgWaitForMultipleObjectsEx(static_cast<DWORD>(folders.size()),
                                const_cast<HANDLE*>(folders.data()), wait, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    Pump();
    SettleFiles();
  }
  return true;
}

void Win32Platform::SettleFiles() {
  SettleFileChanges(Files_.TakeChanges(), GetTickCount64());
}

bool Win32Platform::WatchFiles(const std::vector<std::string>& paths) {
  return Files_.Watch(paths);
}

// Timer: WM_TIMER is made only when the queue is otherwise empty, and never twice.

bool Win32Platform::StartTimer(int intervalMs) {
  StopTimer();
  if (intervalMs <= 0) return false;
  TimerRunning_ = SetTimer(Queue_, TimerId, static_cast<UINT>(intervalMs), nullptr) != 0;
  return TimerRunning_;
}

void Win32Platform::StopTimer() {
  if (TimerRunning_) KillTimer(Queue_, TimerId);
  TimerRunning_ = false;
  MSG msg;
  while (PeekMessageW(&msg, Queue_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  Events_.DropAll(EventType::Timer);
}

std::uint64_t Win32Platform::TickCount() const {
  return GetTickCount64();
}

// Mouse and screen.

void Win32Platform::GrabPointer(const Win32WindowData& window) {
  ::SetCapture(window.Handle);
}

void Win32Platform::UngrabPointer() {
  ::ReleaseCapture();
}

TPoint Win32Platform::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

void Win32Platform::WarpCursor(TPoint screen) {
  SetCursorPos(screen.X, screen.Y);
}

// The top-level window at the point, disabled ones included (a window behind a notice).
WindowId Win32Platform::WindowAt(TPoint screen) const {
  HWND hwnd =
      ChildWindowFromPointEx(GetDesktopWindow(), POINT{screen.X, screen.Y}, CWP_SKIPINVISIBLE);
  return hwnd ? IdOf(hwnd) : NoWindow;
}

std::vector<TRect> Win32Platform::Monitors() const {
  std::vector<TRect> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        auto* rects = reinterpret_cast<std::vector<TRect>*>(list);
        const TRect rect = RectOf(info.rcMonitor);
        if (info.dwFlags & MONITORINFOF_PRIMARY) {
          rects->insert(rects->begin(), rect);
        } else {
          rects->push_back(rect);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<FontDescription> Win32Platform::MessageBoxFont() const {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!NonClientMetricsAt(metrics, PixelsPerInch_)) return std::nullopt;
  const LOGFONTW& font = metrics.lfMessageFont;
  FontDescription description;
  description.Height = font.lfHeight;
  description.Weight = font.lfWeight;
  description.Italic = font.lfItalic != 0;
  description.Underline = font.lfUnderline != 0;
  description.StrikeOut = font.lfStrikeOut != 0;
  description.Pitch = PitchOfFamily(font.lfPitchAndFamily);
  description.Charset = font.lfCharSet;
  description.Face = Narrow(font.lfFaceName);
  return description;
}

void Win32Platform::ShowErrorBox(WindowId owner, const std::string& caption,
                                 const std::string& text) {
  HWND hwnd = HandleOf(owner);
  MessageBoxW(hwnd, Wide(text).c_str(), Wide(caption).c_str(),
              MB_OK | MB_ICONERROR | (hwnd ? 0 : MB_TASKMODAL));
}

// The task-bar entry.

// The window's task-bar button moves to a carrier window of the program, titled title, that
// owns it: the system gives a button to an unowned window that is shown, and to no owned one.
// The carrier has no area, so only its button is seen.
void Win32Platform::SetTaskbarTitle(WindowId window, const std::string& title) {
  Win32WindowData* data = Find(window);
  if (!data) return;
  if (!Carrier_ && !CreateCarrier()) return;
  SetWindowTextW(Carrier_, Wide(title).c_str());
  if (Carried_ != window) {
    Carried_ = window;
    SetWindowLongPtrW(data->Handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Carrier_));
    if (data->Icon) GiveCarrierIcon(data->Icon);
    if (IsWindowVisible(data->Handle)) ShowWindow(Carrier_, SW_SHOWNA);
  }
}

// At the primary screen's centre, so the system's minimise and restore animations run there. It
// is never moved, sized or maximised: its system menu, and the button's, lack those commands.
bool Win32Platform::CreateCarrier() {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  Carrier_ = CreateWindowExW(0, CarrierClass, L"", CarrierStyle, x, y, 0, 0, nullptr, nullptr,
                             Instance_, this);
  if (!Carrier_) return false;
  if (HMENU menu = GetSystemMenu(Carrier_, FALSE)) {
    for (UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) DeleteMenu(menu, command, MF_BYCOMMAND);
  }
  return true;
}

void Win32Platform::GiveCarrierIcon(HICON__* icon) {
  SendMessageW(Carrier_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Carrier_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Win32Platform::DropCarrier() {
  if (Carrier_) ::DestroyWindow(Carrier_);
  Carrier_ = nullptr;
  Carried_ = NoWindow;
}

// The carried window comes and goes with its button; minimised, the carrier is (the system
// then hides the windows it owns, and shows them again when it is restored).
void Win32Platform::ShowCarried(const Win32WindowData& data, ShowCommand command) {
  switch (command) {
    case ShowCommand::Hide:
      ShowWindow(data.Handle, SW_HIDE);
      ShowWindow(Carrier_, SW_HIDE);
      break;
    case ShowCommand::Show: {
      const bool minimized = FirstShow_ && StartsMinimized();
      FirstShow_ = false;
      if (minimized) {
        // Only the button, until it is restored.
        ShowWindow(Carrier_, SW_SHOWMINNOACTIVE);
        HiddenWhileMinimized_.push_back(Carried_);
        break;
      }
      ShowWindow(Carrier_, SW_SHOWNA);
      ShowWindow(data.Handle, SW_SHOW);
      SetForegroundWindow(data.Handle);
      break;
    }
    case ShowCommand::Minimize:
      ShowWindow(Carrier_, SW_MINIMIZE);
      break;
    case ShowCommand::Restore:
      if (IsIconic(Carrier_)) ShowWindow(Carrier_, SW_RESTORE);
      if (IsIconic(data.Handle)) ShowWindow(data.Handle, SW_RESTORE);
      SetForegroundWindow(data.Handle);
      break;
  }
}

// What the user does to the task-bar button is done to the carried window: activating it
// activates that window (or its open notice), closing it closes that window, minimising and
// restoring it are that window's.
bool Win32Platform::HandleCarrierMessage(unsigned message, std::uintptr_t wParam,
                                         std::intptr_t& result) {
  HWND carried = HandleOf(Carried_);
  if (!carried) return false;
  result = 0;
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(Carrier_)) {
        SetActiveWindow(GetLastActivePopup(carried));
      }
      return true;
    case WM_CLOSE:
      Events_.Push(EventType::Close, Carried_);
      return true;
    case WM_SIZE: {
      if (wParam != SIZE_MINIMIZED && !WasMinimized_) return false;
      if (wParam == SIZE_MINIMIZED) {
        HideOwnedWindows();
      } else {
        ShowOwnedWindows();
      }
      RECT client{};
      GetClientRect(carried, &client);
      HandleSize(Carried_, wParam, MAKELPARAM(client.right, client.bottom));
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
void Win32Platform::HideOwnedWindows() {
  HiddenWhileMinimized_.clear();
  for (const auto& [id, data] : Windows_) {
    if (IsWindowVisible(data.Handle)) HiddenWhileMinimized_.push_back(id);
  }
  for (WindowId id : HiddenWhileMinimized_) ShowWindow(HandleOf(id), SW_HIDE);
}

void Win32Platform::ShowOwnedWindows() {
  for (WindowId id : std::exchange(HiddenWhileMinimized_, {})) {
    if (HWND hwnd = HandleOf(id)) ShowWindow(hwnd, SW_SHOWNA);
  }
  if (HWND carried = HandleOf(Carried_)) SetActiveWindow(GetLastActivePopup(carried));
}

// An owned window stays above its owner and gets no task-bar button of its own.
void Win32Platform::SetOwner(WindowId window, WindowId owner) {
  if (Win32WindowData* data = Find(window)) {
    SetWindowLongPtrW(data->Handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(HandleOf(owner)));
  }
}

// Read through the window's own device context: under Wine the screen's reads back black.
std::vector<std::uint32_t> Win32Platform::GrabClient(WindowId window, const TRect& area) const {
  HWND hwnd = HandleOf(window);
  if (area.IsEmpty() || !hwnd) return {};
  HDC screen = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(screen);
  const BITMAPINFO info = TopDownInfo(area.Width(), area.Height());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<std::uint32_t> pixels;
  if (bitmap) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, area.Width(), area.Height(), screen, area.Left, area.Top, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.assign(first, first + static_cast<std::size_t>(area.Width()) * area.Height());
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
  return pixels;
}
