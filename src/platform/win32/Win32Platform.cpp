/*
 * Runs the program's windows on Windows. Each WindowId maps to a Win32WindowData record holding
 * the window handle, its kind, its icon, any pending bounds and a buffer of the pixels shown. Both
 * window procedures find the platform through the window's user data. HandleMessage paints from
 * the buffer, answers accessibility, cursor and session queries, and hands everything else to
 * Translation_. A hidden message-only queue window carries the one timer. Gather and WaitFor pump
 * messages into Events_ and settle file-watch changes. Bounds set before a window is first shown
 * are held back and applied when it is shown or its frame is measured.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/SystemHeaders.h"

#include <algorithm>
#include <utility>

#include "base/Exception.h"
#include "base/Messages.h"
#include "platform/win32/DibInfo.h"
#include "platform/win32/Win32Accessible.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr wchar_t WindowClass[] = L"AutorunWindow";
constexpr wchar_t QueueClass[] = L"AutorunQueue";
constexpr UINT_PTR TimerId = 1;

constexpr DWORD NormalStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Null until WM_NCCREATE has stored the pointer. Messages that arrive before it, such as
// WM_GETMINMAXINFO, go straight to the default procedure.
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
  // HandleMessage reports whether it answered the message. False leaves the message to
  // DefWindowProcW.
  if (platform && platform->HandleMessage(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK QueueProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) RememberPlatform(hwnd, lParam);
  if (Win32Platform* platform = PlatformOf(hwnd)) platform->HandleQueueMessage(message, wParam);
  // The queue window always agrees to the session ending.
  if (message == WM_QUERYENDSESSION) return TRUE;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = WindowProc;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The program's own icon, where the file has one, for windows not given another. The small
  // one is loaded from the file's own small picture, as the system would otherwise do at each
  // class's registration.
  window.hIcon = LoadIconW(instance, L"MAINICON");
  // LR_SHARED leaves the loaded icon to the system, so nothing here destroys it.
  window.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  window.lpszClassName = WindowClass;
  WNDCLASSEXW queue{};
  queue.cbSize = sizeof queue;
  queue.lpfnWndProc = QueueProc;
  queue.hInstance = instance;
  queue.lpszClassName = QueueClass;
  // A class that a previous platform in the process already registered counts as registered.
  const auto registered = [](const WNDCLASSEXW& c) {
    return RegisterClassExW(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  };
  // The three registrations are separate statements, so each is attempted even when an earlier one
  // fails.
  const bool windowOk = registered(window);
  const bool queueOk = registered(queue);
  const bool carrierOk = Win32Taskbar::RegisterCarrierClass(instance, window.hIcon, window.hIconSm);
  return windowOk && queueOk && carrierOk;
}

// Our pixels are 0x00RRGGBB, which is a 32-bit DIB's own order.
void Blit(HDC dc, const Win32WindowData& data, const TRect& wanted) {
  // Clipping to the buffer keeps a dirty rectangle that reaches past it from reading beyond Shown.
  const TRect area = IntersectRect(wanted, {0, 0, data.ShownWidth, data.ShownHeight});
  if (area.IsEmpty()) return;
  // The header describes only the rows of the area, and the bits start at the row area.Top, so
  // within that slice the source row is 0. For example, with area.Top 10, a height of 5 and
  // ShownWidth 100, the bits start at pixel 1000 and cover 5 rows.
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
  // CreateIconIndirect makes its own copies of both bitmaps, so they are deleted here whether or
  // not it succeeded.
  DeleteObject(colour);
  DeleteObject(mask);
  return result;
}

}  // namespace

// Failing to register any of the classes makes construction throw.
Win32Platform::Win32Platform() : BackendPlatform(NewHostServices()), MenuInstance_(WindowClass) {
  Instance_ = GetModuleHandleW(nullptr);
  if (!RegisterClasses(Instance_)) throw EOutOfResources(Messages::SOutOfResources);
  PixelsPerInch_ = PrimaryMonitorPixelsPerInch();
}

Win32Platform::~Win32Platform() {
  // The timer stops before the queue window goes. Each DestroyWindow(WindowId) call removes its
  // entry from Windows_, so the loop ends. The task-bar carrier is dropped once nothing it carries
  // is left.
  StopTimer();
  while (!Windows_.empty()) DestroyWindow(Windows_.begin()->first);
  Taskbar_.Drop();
  if (Queue_) ::DestroyWindow(Queue_);
}

// Made with the first timer: a window is a round trip to the window system, and a menu that
// animates nothing starts without it.
bool Win32Platform::MakeQueue() {
  if (!Queue_) {
    // HWND_MESSAGE makes a window that is never shown. Passing this lets QueueProc find the
    // platform from WM_NCCREATE on.
    Queue_ =
        CreateWindowExW(0, QueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance_, this);
  }
  return Queue_ != nullptr;
}

HWND__* Win32Platform::HandleOf(WindowId window) const {
  const Win32WindowData* data = Find(window);
  return data ? data->Handle : nullptr;
}

std::vector<WindowId> Win32Platform::WindowIds() const {
  std::vector<WindowId> ids;
  for (const auto& [id, data] : Windows_) ids.push_back(id);
  return ids;
}

// A linear search, run for every message HandleMessage receives. NoWindow means the handle is not
// one of ours.
WindowId Win32Platform::IdOf(HWND hwnd) const {
  for (const auto& [id, data] : Windows_) {
    if (data.Handle == hwnd) return id;
  }
  return NoWindow;
}

// Windows.

WindowId Win32Platform::NewWindow(WindowKind kind) {
  const bool dialog = kind == WindowKind::Dialog;
  const bool popup = kind == WindowKind::Popup;
  // A popup is a tool window, so it gets no task-bar button. It stays topmost and is not activated
  // when clicked.
  const DWORD exStyle = popup    ? WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE
                        : dialog ? WS_EX_DLGMODALFRAME
                                 : 0;
  const DWORD style = popup ? WS_POPUP : dialog ? DialogStyle : NormalStyle;
  HWND hwnd = CreateWindowExW(exStyle, WindowClass, L"", style, 0, 0, 0, 0, nullptr, nullptr,
                              Instance_, this);
  if (!hwnd) throw EOutOfResources(Messages::SOutOfResources);
  // NextId_ only grows, so an id is never reused while the platform lives.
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
  // The mark is removed while the handle is still valid. The record goes before ::DestroyWindow,
  // so messages sent during destruction find no id and take the default path. The icon is
  // destroyed only after the window that showed it is gone.
  MenuInstance_.Forget(hwnd);
  RemoveWindow(window);
  ::DestroyWindow(hwnd);
  if (window == Taskbar_.Carried()) Taskbar_.Drop();
  if (icon) DestroyIcon(icon);
}

void Win32Platform::SetCaption(WindowId window, const std::string& caption) {
  if (Win32WindowData* data = Find(window)) SetWindowTextW(data->Handle, Wide(caption).c_str());
}

void Win32Platform::SetIcon(WindowId window, const IconPixels& icon) {
  Win32WindowData* data = Find(window);
  if (!data || icon.Empty()) return;
  // Identical pixels keep the existing icon instead of building a new one.
  if (data->Icon && icon.Width == data->IconSource.Width &&
      icon.Height == data->IconSource.Height && icon.Argb == data->IconSource.Argb)
    return;
  HICON made = IconFromPixels(icon);
  if (!made) return;
  data->IconSource = icon;
  // One HICON serves both sizes, and the system scales it for each.
  SendMessageW(data->Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
  SendMessageW(data->Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
  // The old icon is destroyed only after the window has been handed its replacement.
  if (data->Icon) DestroyIcon(data->Icon);
  data->Icon = made;
  if (window == Taskbar_.Carried()) Taskbar_.GiveIcon(made);
}

void Win32Platform::SetBounds(WindowId window, const TRect& outer) {
  Win32WindowData* data = Find(window);
  if (!data) return;
  // Before the first showing, the bounds are only remembered, clamped as the system itself would
  // clamp them, and Bounds reports them meanwhile.
  if (!data->EverShown) {
    data->PendingBounds = WithinTrackingSize(*data, outer);
    return;
  }
  SetWindowPos(data->Handle, nullptr, outer.Left, outer.Top, outer.Width(), outer.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::PlacePending(const Win32WindowData& data) const {
  if (!data.PendingBounds) return;
  // Clearing the pending bounds as they are taken means they are applied exactly once.
  const TRect outer = *std::exchange(data.PendingBounds, std::nullopt);
  SetWindowPos(data.Handle, nullptr, outer.Left, outer.Top, outer.Width(), outer.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// As the default window procedure limits a move: a window with a sizing border or a plain
// overlapped one gets no smaller than the system's least tracking size and no larger than
// its greatest.
TRect Win32Platform::WithinTrackingSize(const Win32WindowData& data, const TRect& outer) const {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(data.Handle, GWL_STYLE));
  // A popup or child window without a sizing border is not limited by the system, so its bounds
  // pass through unchanged.
  if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD)) != 0) return outer;
  if (!TrackingSizes_) {
    const TPoint least{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    // Raising the greatest size to at least the least keeps std::clamp's range valid. For example,
    // with a least width of 120, an outer width of 50 becomes 120, Left is kept and Right becomes
    // Left + 120.
    const TPoint greatest{std::max(least.X, GetSystemMetrics(SM_CXMAXTRACK)),
                          std::max(least.Y, GetSystemMetrics(SM_CYMAXTRACK))};
    TrackingSizes_.emplace(least, greatest);
  }
  const auto& [least, greatest] = *TrackingSizes_;
  const int width = std::clamp(outer.Width(), least.X, greatest.X);
  const int height = std::clamp(outer.Height(), least.Y, greatest.Y);
  return {outer.Left, outer.Top, outer.Left + width, outer.Top + height};
}

TRect Win32Platform::Bounds(WindowId window) const {
  const Win32WindowData* data = Find(window);
  if (!data) return {};
  if (data->PendingBounds) return *data->PendingBounds;
  RECT r{};
  GetWindowRect(data->Handle, &r);
  return RectOf(r);
}

FrameExtents Win32Platform::Frame(WindowId window) const {
  const Win32WindowData* data = Find(window);
  if (!data) return {};
  // Measured on the window where it is to be.
  PlacePending(*data);
  RECT outer{}, client{};
  GetWindowRect(data->Handle, &outer);
  GetClientRect(data->Handle, &client);
  POINT origin{0, 0};
  ClientToScreen(data->Handle, &origin);
  // The frame on each side is the gap between the outer rectangle and the client area in screen
  // coordinates. For example, an outer left of 100 with a client origin at x 108 gives a left
  // frame of 8. An outer right of 500 with a client right of 384 gives 500 - (108 + 384) = 8.
  return {origin.x - outer.left, origin.y - outer.top, outer.right - (origin.x + client.right),
          outer.bottom - (origin.y + client.bottom)};
}

void Win32Platform::Show(WindowId window, ShowCommand command) {
  Win32WindowData* data = Find(window);
  if (!data) return;
  PlacePending(*data);
  data->EverShown = true;
  TrackingSizes_.reset();  // read again for the next window: the screen may change meanwhile
  if (window == Taskbar_.Carried()) {
    // The task bar shows the carried window. It receives true only for the first Show, which also
    // uses up FirstShow_; for other commands the exchange is never evaluated.
    return Taskbar_.Show(data->Handle, command,
                         command == ShowCommand::Show && std::exchange(FirstShow_, false));
  }
  switch (command) {
    case ShowCommand::Hide:
      ShowWindow(data->Handle, SW_HIDE);
      break;
    case ShowCommand::Show:
      // A popup is shown without activation and never taken to the foreground.
      if (data->Kind == WindowKind::Popup) {
        ShowWindow(data->Handle, SW_SHOWNOACTIVATE);
        break;
      }
      // The first normal window follows how the program was started (the start-up info's
      // show state, as SW_SHOWDEFAULT asks); every later showing is a plain one.
      if (FirstShow_ && data->Kind == WindowKind::Normal) {
        FirstShow_ = false;
        ShowWindow(data->Handle, SW_SHOWDEFAULT);
      } else {
        ShowWindow(data->Handle, SW_SHOW);
      }
      SetForegroundWindow(data->Handle);
      AnnounceDialog(window);
      break;
    case ShowCommand::ShowInactive:
      ShowWindow(data->Handle, SW_SHOWNOACTIVATE);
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
  return data &&
         (IsIconic(data->Handle) || (window == Taskbar_.Carried() && Taskbar_.IsMinimized()));
}

void Win32Platform::Activate(WindowId window) {
  Win32WindowData* data = Find(window);
  // Popups are never activated.
  if (data && data->Kind != WindowKind::Popup) SetForegroundWindow(data->Handle);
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
  // For example, going from 100×50 to 80×60, rows 0 to 49 keep their first 80 pixels, and rows 50
  // to 59 are black.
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
  // The stride equals the width, so rows lie back to back in Shown.
  return {data->Shown.data(), size.X, size.Y, size.X};
}

// Pixels drawn in place need no copy.
void Win32Platform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  Win32WindowData* data = Find(window);
  if (!data || pixels.Width <= 0 || pixels.Height <= 0) return;
  // Pixels from WindowPixels already live in Shown, so for them only the blit remains to do.
  const bool own = pixels.Pixels == data->Shown.data();
  if (!own) ResizeShown(*data, pixels.Width, pixels.Height);
  HDC dc = GetDC(data->Handle);
  for (const TRect& rect : dirty) {
    const TRect area = IntersectRect(rect, {0, 0, pixels.Width, pixels.Height});
    if (area.IsEmpty()) continue;
    // Copying the dirty rows into Shown lets a later WM_PAINT redraw them without the caller.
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
  // The visible part is restored from Shown first, and then a Paint event with the same area lets
  // the program redraw it.
  if (const Win32WindowData* data = Find(window)) Blit(dc, *data, area);
  EndPaint(hwnd, &paint);
  Event event;
  event.Type = EventType::Paint;
  event.Window = window;
  event.Area = area;
  Events_.Push(event);
}

namespace {

HCURSOR SystemCursor(PointerShape shape) {
  auto name = IDC_ARROW;
  switch (shape) {
    case PointerShape::Arrow:
      break;
    case PointerShape::Move:
      name = IDC_SIZEALL;
      break;
    case PointerShape::SizeWestEast:
      name = IDC_SIZEWE;
      break;
    case PointerShape::SizeNorthSouth:
      name = IDC_SIZENS;
      break;
    case PointerShape::SizeNorthWest:
      name = IDC_SIZENWSE;
      break;
    case PointerShape::SizeNorthEast:
      name = IDC_SIZENESW;
      break;
  }
  return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(name));
}

}  // namespace

void Win32Platform::SetPointerShape(WindowId window, PointerShape shape) {
  Win32WindowData* data = Find(window);
  // SetCursor runs only while the pointer is over this window. Elsewhere, the next WM_SETCURSOR
  // over it applies the new shape.
  if (!data || data->Cursor == shape) return;
  data->Cursor = shape;
  POINT cursor{};
  if (GetCursorPos(&cursor) && WindowFromPoint(cursor) == data->Handle)
    SetCursor(SystemCursor(shape));
}

// Over the client area the window's own shape, elsewhere (the frame's edges) the system's.
bool Win32Platform::SetClientCursor(WindowId window, unsigned hitTest) {
  const Win32WindowData* data = Find(window);
  // False leaves the default procedure to set the class's arrow or the frame's sizing cursors.
  if (!data || hitTest != HTCLIENT || data->Cursor == PointerShape::Arrow) return false;
  SetCursor(SystemCursor(data->Cursor));
  return true;
}

// Messages.

bool Win32Platform::HandleMessage(HWND__* hwnd, unsigned message, std::uintptr_t wParam,
                                  std::intptr_t lParam, std::intptr_t& result) {
  const WindowId window = IdOf(hwnd);
  // Messages for a handle not in the map, whether before AddWindow or after RemoveWindow, go to
  // the default procedure.
  if (window == NoWindow) return false;
  result = 0;
  // A reader hears which entry has the focus when the window gets it.
  if (message == WM_SETFOCUS) AnnounceFocus(window);
  switch (message) {
    case WM_ERASEBKGND:
      // A nonzero result tells the system the background is already erased, so nothing is filled
      // before the paint.
      result = 1;  // the whole client is painted from our pixels
      return true;
    case WM_PAINT:
      Paint(window, hwnd);
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      HandleQueueMessage(message, wParam);
      return true;
    case WM_DPICHANGED:
      // The high word of wParam is the new pixels per inch. lParam points to the rectangle the
      // system suggests for the window.
      PixelsPerInch_ = HIWORD(wParam);
      Translation_.Density(window, PixelsPerInch_, *reinterpret_cast<const RECT*>(lParam));
      return true;
    case WM_GETOBJECT:
      // Only queries for the client object are answered here. Others, such as those for the window
      // object, go to the default procedure.
      if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return false;
      if (const Win32WindowData* data = Find(window); data && data->Accessible) {
        result = AnswerAccessibleObject(hwnd, wParam, data->Accessible);
        // A zero result means the object was not given, so the default procedure answers instead.
        return result != 0;
      }
      return false;
    case AccessibleActionMessage:
      QueueAccessibleAction(window, static_cast<int>(wParam));
      return true;
    case WM_SETCURSOR:
      if (!SetClientCursor(window, LOWORD(lParam))) return false;
      result = TRUE;
      return true;
    case WM_CAPTURECHANGED:
      // Also sent when we release it ourselves, or hand it to another of our windows; then
      // the record has changed already. WM_CANCELMODE comes here through the default
      // procedure, which releases the capture.
      if (reinterpret_cast<HWND>(lParam) != hwnd) CaptureTakenFrom(window);
      return true;
    case WM_SYSCOMMAND:
      // The carried window's minimise box minimises the carrier, which hides what it owns.
      if (window != Taskbar_.Carried() || (wParam & 0xFFF0) != SC_MINIMIZE) return false;
      Taskbar_.Minimize();
      return true;
    default:
      // Translation_ decides whether every other message counts as handled.
      return Translation_.Translate(window, message, wParam, lParam);
  }
}

void Win32Platform::SetAccessible(WindowId window, AccessibleLinkPtr link) {
  if (Win32WindowData* data = Find(window)) data->Accessible = std::move(link);
}

void Win32Platform::FocusMoved(WindowId window, int /*child*/) {
  AnnounceFocus(window);
}

// The reader is told the tree's child, which is not always the caller's numbering.
void Win32Platform::AnnounceFocus(WindowId window) {
  const Win32WindowData* data = Find(window);
  if (!data || !data->Accessible) return;
  if (const AccessibleTree* tree = data->Accessible->Tree())
    RaiseAccessibleFocus(data->Handle, tree->FocusedChild());
}

// As the system's message boxes do: the reader speaks the box's title and text, then its
// focused button.
void Win32Platform::AnnounceDialog(WindowId window) {
  const Win32WindowData* data = Find(window);
  const AccessibleTree* tree = data && data->Accessible ? data->Accessible->Tree() : nullptr;
  if (!tree || tree->Role() != AccessibleRole::Dialog) return;
  RaiseAccessibleDialogStart(data->Handle);
  RaiseAccessibleFocus(data->Handle, tree->FocusedChild());
}

void Win32Platform::HandleQueueMessage(unsigned message, std::uintptr_t wParam) {
  // TimerRunning_ discards a tick that arrives after StopTimer. PushOnce keeps at most one Timer
  // event waiting.
  if (message == WM_TIMER && wParam == TimerId && TimerRunning_) {
    Events_.PushOnce(EventType::Timer);
  } else if (message == WM_ENDSESSION && wParam) {
    // The session ends: the program is to end now, without waiting for its quit message.
    QueueTermination();
  }
}

void Win32Platform::Gather() {
  PumpMessages(Events_);
  // File changes are settled only when pumping produced no other events.
  if (Events_.Empty()) SettleFiles();
}

void Win32Platform::WaitEvent() {
  WaitFor(-1);
}

bool Win32Platform::WaitEventFor(int ms) {
  return WaitFor(std::max(0, ms));
}

bool Win32Platform::WaitFor(int timeoutMs) {
  // A negative timeout waits without end, and then the deadline is never read.
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, timeoutMs));
  PumpMessages(Events_);
  SettleFiles();
  while (Events_.Empty()) {
    const ULONGLONG now = GetTickCount64();
    if (timeoutMs >= 0 && now >= until) return false;
    // The wait is cut short to the moment pending file changes settle. MsToSettledFiles is
    // negative when nothing is pending.
    DWORD wait = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(until - now);
    const int settle = MsToSettledFiles(now);
    if (settle >= 0) wait = std::min(wait, static_cast<DWORD>(settle));
    // Wakes on a new message or a signal from any watched file handle.
    WaitForMessages(Files_.Handles(), wait);
    PumpMessages(Events_);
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
  // Starting always replaces any previous timer.
  StopTimer();
  if (intervalMs <= 0 || !MakeQueue()) return false;
  TimerRunning_ = SetTimer(Queue_, TimerId, static_cast<UINT>(intervalMs), nullptr) != 0;
  return TimerRunning_;
}

void Win32Platform::StopTimer() {
  if (TimerRunning_) KillTimer(Queue_, TimerId);
  TimerRunning_ = false;
  MSG msg;
  // Ticks already posted to the queue window, and Timer events already gathered, are discarded, so
  // no stale tick follows a stop.
  while (Queue_ && PeekMessageW(&msg, Queue_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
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
  // Asking the desktop gives the top-level window at the point. CWP_SKIPINVISIBLE skips hidden
  // windows but not disabled ones. When the desktop itself is returned, IdOf yields NoWindow.
  HWND hwnd =
      ChildWindowFromPointEx(GetDesktopWindow(), POINT{screen.X, screen.Y}, CWP_SKIPINVISIBLE);
  return hwnd ? IdOf(hwnd) : NoWindow;
}

std::vector<TRect> Win32Platform::Monitors() const {
  return QueryMonitors();
}

TRect Win32Platform::WorkArea() const {
  RECT area{};
  // Falls back to the whole screen's bounds when the system cannot report the work area.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return ScreenBounds();
  return RectOf(area);
}

TRect Win32Platform::WorkAreaAt(const TRect& area) const {
  return QueryWorkAreaAt(area).value_or(WorkArea());
}

std::optional<FontDescription> Win32Platform::MessageBoxFont() const {
  return MessageFontAt(PixelsPerInch_);
}

namespace {

std::uint32_t RgbOf(COLORREF color) {
  // COLORREF is 0x00BBGGRR and is reordered to 0x00RRGGBB. For example, red, 0x000000FF, becomes
  // 0x00FF0000.
  return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

}  // namespace

TooltipStyle Win32Platform::Tooltip() const {
  TooltipStyle style;
  style.BackgroundRgb = RgbOf(GetSysColor(COLOR_INFOBK));
  style.TextRgb = RgbOf(GetSysColor(COLOR_INFOTEXT));
  style.Font = StatusFontAt(PixelsPerInch_);
  if (!style.Font) style.Font = MessageBoxFont();
  UINT hover = 0;
  // A failed query or a zero hover time keeps the style's own default.
  if (SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hover, 0) && hover > 0)
    style.HoverMs = static_cast<int>(hover);
  return style;
}

void Win32Platform::ShowErrorBox(WindowId owner, const std::string& caption,
                                 const std::string& text) {
  HWND hwnd = HandleOf(owner);
  MessageBoxW(hwnd, Wide(text).c_str(), Wide(caption).c_str(),
              MB_OK | MB_ICONERROR | (hwnd ? 0 : MB_TASKMODAL));
}

// The task-bar entry.

void Win32Platform::SetTaskbarTitle(WindowId window, const std::string& title) {
  if (Win32WindowData* data = Find(window)) Taskbar_.Carry(window, data->Handle, data->Icon, title);
}

// An owned window stays above its owner and gets no task-bar button of its own.
void Win32Platform::SetOwner(WindowId window, WindowId owner) {
  if (Win32WindowData* data = Find(window)) {
    // For a top-level window, GWLP_HWNDPARENT sets the owner. An unknown owner id gives a null
    // handle, which removes the owner.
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
    // GdiFlush finishes the copy before the section's bits are read.
    BitBlt(memory, 0, 0, area.Width(), area.Height(), screen, area.Left, area.Top, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.assign(first, first + static_cast<std::size_t>(area.Width()) * area.Height());
    // The top byte is cleared so the pixels match the 0x00RRGGBB order used elsewhere.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  // The memory DC and the window DC are released whether or not the section was created.
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
  return pixels;
}
