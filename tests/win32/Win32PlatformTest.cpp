/*
 * Tests Win32Platform against the system's own windows. It covers frame styles per window kind,
 * the tooltip look, captions and owners, and the task-bar carrier that owns a main window with a
 * task-bar title. It also covers icons, placement of windows not yet shown, messages turned into
 * events, error boxes and the file watch. Most tests create windows through the platform, send
 * system messages straight to their handles and read the resulting events back with Drain. The
 * shared PlatformContract suite runs through Win32Driver, and modal system boxes are closed from a
 * helper thread, since a box blocks the thread that shows it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/PlatformContract.h"
#include "platform/win32/Win32Platform.h"
// Last: the system's macros must not rename the names above.
#include "platform/win32/SystemHeaders.h"

namespace {

// Adapter the PlatformContract suite drives: it owns one Win32Platform and provides idling, cursor
// moves and reading back one shown pixel.
struct Win32Driver {
  static bool Available() { return true; }
  Platform& Get() { return platform; }
  void Idle() { platform.WaitEventFor(25); }
  void PutCursor(TPoint screen) { platform.WarpCursor(screen); }
  // Grabs the one-pixel rectangle at client and returns a fixed value when the grab gives no
  // pixels, instead of reading from an empty vector.
  std::uint32_t ShownPixel(WindowId window, TPoint client) {
    const auto pixels =
        platform.GrabClient(window, {client.X, client.Y, client.X + 1, client.Y + 1});
    return pixels.empty() ? 0xDEADBEEF : pixels.front();
  }
  Win32Platform platform;
};

// Takes every event already queued, oldest first, without waiting.
std::vector<Event> Drain(Win32Platform& platform) {
  std::vector<Event> events;
  Event event;
  while (platform.PeekEvent(event)) events.push_back(event);
  return events;
}

// Closes the first message box captioned caption, after reading its text.
class ErrorBoxCloser {
 public:
  // The thread starts in the constructor and looks for the box every 25 ms, up to 400 rounds
  // (about ten seconds). It reads the text, then posts OK to close the box.
  explicit ErrorBoxCloser(std::wstring caption)
      : Thread_([this, caption = std::move(caption)] {
          for (int round = 0; round < 400 && !Done_; ++round) {
            // The caption must match exactly and the class must be the dialog class, so another
            // window with the same title is not taken.
            HWND box = FindWindowW(L"#32770", caption.c_str());
            if (box) {
              wchar_t text[256] = {};
              GetDlgItemTextW(box, 0xFFFF, text, 256);
              Text_ = text;
              PostMessageW(box, WM_COMMAND, IDOK, 0);
              return;
            }
            Sleep(25);
          }
        }) {}
  // Done_ ends the search if no box came, so destruction waits at most one 25 ms round.
  ~ErrorBoxCloser() {
    Done_ = true;
    if (Thread_.joinable()) Thread_.join();
  }
  // Once the box is closed.
  std::wstring Text() {
    // Joins first, so Text_ is read only after the thread has written it or given up; an empty
    // string means no box was found.
    if (Thread_.joinable()) Thread_.join();
    return Text_;
  }

 private:
  std::atomic<bool> Done_{false};
  std::wstring Text_;
  // Declared last, so Done_ and Text_ are constructed before the thread that uses them starts.
  std::thread Thread_;
};

}  // namespace

// Runs every test of the shared contract with Win32Driver.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PlatformContract, Win32Driver);

TEST(Win32Platform, WindowKindsHaveTheirFrames) {
  Win32Platform platform;
  const WindowId normal = platform.NewWindow(WindowKind::Normal);
  const WindowId dialog = platform.NewWindow(WindowKind::Dialog);
  const LONG_PTR normalStyle = GetWindowLongPtrW(platform.HandleOf(normal), GWL_STYLE);
  const LONG_PTR dialogStyle = GetWindowLongPtrW(platform.HandleOf(dialog), GWL_STYLE);
  EXPECT_TRUE(normalStyle & WS_MINIMIZEBOX);
  // A normal window can be minimised but neither maximised nor resized.
  EXPECT_FALSE(normalStyle & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(dialogStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(GetWindowLongPtrW(platform.HandleOf(dialog), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  // Created hidden.
  EXPECT_FALSE(platform.IsVisible(normal));
  EXPECT_FALSE(platform.IsVisible(dialog));
}

TEST(Win32Platform, APopupIsAToolWindowInTheTooltipLook) {
  Win32Platform platform;
  const WindowId popup = platform.NewWindow(WindowKind::Popup);
  HWND hwnd = platform.HandleOf(popup);
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION);
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  // Masks the three bits and requires all of them.
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST),
            WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST);
  const TooltipStyle style = platform.Tooltip();
  const COLORREF back = GetSysColor(COLOR_INFOBK), text = GetSysColor(COLOR_INFOTEXT);
  // The system colour is in COLORREF byte order and is repacked here as 0xRRGGBB to compare with
  // TooltipStyle.
  EXPECT_EQ(style.BackgroundRgb,
            (std::uint32_t{GetRValue(back)} << 16) | (GetGValue(back) << 8) | GetBValue(back));
  EXPECT_EQ(style.TextRgb,
            (std::uint32_t{GetRValue(text)} << 16) | (GetGValue(text) << 8) | GetBValue(text));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  ASSERT_TRUE(style.Font);
  std::string statusFace;
  for (const wchar_t* c = metrics.lfStatusFont.lfFaceName; *c; ++c)
    statusFace += static_cast<char>(*c);
  // The tooltip face is the system's status-bar font; narrowing each wide character suits ASCII
  // face names.
  EXPECT_EQ(style.Font->Face, statusFace);
  UINT hover = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hover, 0));
  // The hover delay is the system's mouse-hover time.
  EXPECT_EQ(style.HoverMs, static_cast<int>(hover));
}

TEST(Win32Platform, CaptionsAndOwnersReachTheSystem) {
  Win32Platform platform;
  const WindowId main = platform.NewWindow(WindowKind::Normal);
  const WindowId notice = platform.NewWindow(WindowKind::Dialog);
  platform.SetCaption(main, "Demo Disc");
  wchar_t text[64] = {};
  GetWindowTextW(platform.HandleOf(main), text, 64);
  EXPECT_STREQ(text, L"Demo Disc");
  // SetOwner sets the system owner, which GW_OWNER reads back.
  platform.SetOwner(notice, main);
  EXPECT_EQ(GetWindow(platform.HandleOf(notice), GW_OWNER), platform.HandleOf(main));
}

std::wstring TitleOf(HWND hwnd) {
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  return text;
}

// Drains the queue while checking, so unmatched events are dropped and a second call sees only
// newer ones.
bool HasEvent(Win32Platform& platform, EventType type, WindowId window) {
  const std::vector<Event> events = Drain(platform);
  return std::any_of(events.begin(), events.end(),
                     [&](const Event& e) { return e.Type == type && e.Window == window; });
}

// The task-bar button belongs to an unowned, shown window: the carrier, titled with the task
// title, owns the main window, which therefore has none. Under Wine the button is the X11
// window manager's list: Wine leaves owned windows out of it as Windows does.
TEST(Win32Platform, TheTaskBarButtonIsACarrierThatOwnsTheWindow) {
  Win32Platform platform;
  const WindowId main = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(main);
  platform.SetCaption(main, "Demo Disc");
  platform.SetBounds(main, {40, 40, 240, 140});
  platform.SetTaskbarTitle(main, "Demo Setup");
  platform.Show(main, ShowCommand::Show);
  // Showing a window that has a task-bar title gives it an owner: the carrier.
  HWND carrier = GetWindow(hwnd, GW_OWNER);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(TitleOf(carrier), L"Demo Setup");
  EXPECT_EQ(TitleOf(hwnd), L"Demo Disc");
  EXPECT_EQ(GetWindow(carrier, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(carrier));
  EXPECT_FALSE(GetWindowLongPtrW(carrier, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(GetWindowLongPtrW(carrier, GWL_STYLE) & WS_MINIMIZEBOX);
  wchar_t className[32] = {};
  GetClassNameW(carrier, className, 32);
  EXPECT_STREQ(className, L"TApplication");
  RECT area{};
  GetWindowRect(carrier, &area);
  // The carrier is a zero-size window at the centre of the screen, so it draws nothing of its own.
  EXPECT_EQ(area.left, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_EQ(area.top, GetSystemMetrics(SM_CYSCREEN) / 2);
  EXPECT_EQ(area.right - area.left, 0);
  EXPECT_EQ(area.bottom - area.top, 0);
  HMENU menu = GetSystemMenu(carrier, FALSE);
  ASSERT_NE(menu, nullptr);
  // GetMenuState gives -1 for entries absent from the menu: the carrier cannot be maximised, sized
  // or moved, but keeps Close.
  for (UINT command : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) {
    EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;
  }
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));

  // A new title goes to the same carrier; the window keeps its caption.
  platform.SetTaskbarTitle(main, "Demo Setup 2");
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), carrier);
  EXPECT_EQ(TitleOf(carrier), L"Demo Setup 2");
  EXPECT_EQ(TitleOf(hwnd), L"Demo Disc");

  // The task bar's icon is the carrier's.
  platform.SetIcon(main, {16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00)});
  // Setting the window's icon gives the carrier the same icon handle.
  EXPECT_EQ(SendMessageW(carrier, WM_GETICON, ICON_BIG, 0),
            SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
}

// The minimise box minimises the carrier, which hides the window it owns (so nothing is left
// on the desktop, as with any one-button program); restoring brings both back.
TEST(Win32Platform, MinimisingTheCarriedWindowMinimisesItsCarrier) {
  Win32Platform platform;
  const WindowId main = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(main);
  platform.SetBounds(main, {40, 40, 240, 140});
  platform.SetTaskbarTitle(main, "Demo Setup");
  platform.Show(main, ShowCommand::Show);
  HWND carrier = GetWindow(hwnd, GW_OWNER);
  // Drops the events of showing, so the checks below see only those of the commands.
  Drain(platform);

  // Minimise sent to the window minimises the carrier instead; the window is hidden rather than
  // minimised, yet the platform reports it minimised and queues Minimize.
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(carrier));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(platform.IsMinimized(main));
  EXPECT_TRUE(HasEvent(platform, EventType::Minimize, main));

  // Restoring through the platform brings back both the carrier and the window.
  platform.Show(main, ShowCommand::Restore);
  EXPECT_FALSE(IsIconic(carrier));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_FALSE(platform.IsMinimized(main));
  EXPECT_TRUE(HasEvent(platform, EventType::Restore, main));

  platform.Show(main, ShowCommand::Minimize);
  EXPECT_TRUE(IsIconic(carrier));
  // The button's own restore (the task bar's click) is the system's.
  SendMessageW(carrier, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(carrier));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(HasEvent(platform, EventType::Restore, main));
}

// Closing the button closes the window; the button goes with the window.
TEST(Win32Platform, TheCarrierGoesWithTheWindow) {
  Win32Platform platform;
  const WindowId main = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(main);
  platform.SetTaskbarTitle(main, "Demo Setup");
  HWND carrier = GetWindow(hwnd, GW_OWNER);
  EXPECT_FALSE(IsWindowVisible(carrier));  // no button before the window is shown
  platform.Show(main, ShowCommand::Show);
  EXPECT_TRUE(IsWindowVisible(carrier));
  Drain(platform);
  // Closing the carrier becomes a Close event for the window, which, as with the close box, stays.
  SendMessageW(carrier, WM_CLOSE, 0, 0);
  EXPECT_TRUE(HasEvent(platform, EventType::Close, main));
  EXPECT_TRUE(IsWindow(hwnd));
  // Hiding the window also hides its carrier.
  platform.Show(main, ShowCommand::Hide);
  EXPECT_FALSE(IsWindowVisible(carrier));
  platform.DestroyWindow(main);
  // Destroying the window destroys its carrier too.
  EXPECT_FALSE(IsWindow(carrier));
}

TEST(Win32Platform, IconsAreMadeFromOurPixels) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  // 16 by 16 is 256 ARGB pixels, all the same opaque colour.
  IconPixels icon{16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00)};
  platform.SetIcon(window, icon);
  const auto big =
      reinterpret_cast<HICON>(SendMessageW(platform.HandleOf(window), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(big, nullptr);
  ICONINFO info{};
  // GetIconInfo hands back copies of the colour and mask bitmaps, which the caller must delete, as
  // done below.
  ASSERT_TRUE(GetIconInfo(big, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 16);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// A window not shown yet is moved only when it is shown, but reads back, and measures, as the
// system would have placed it, the system's limits to its size included: the reference is a
// window of the same class and styles moved at once.
TEST(Win32Platform, AWindowNotShownYetIsPlacedAsTheSystemWouldPlaceIt) {
  Win32Platform platform;
  // The largest tracking width; the third case asks for 200 pixels more to check that the size is
  // clamped.
  const int greatest = GetSystemMetrics(SM_CXMAXTRACK);
  struct Case {
    WindowKind Kind;
    TRect Asked;
  };
  const Case cases[] = {
      {WindowKind::Normal, {40, 30, 280, 190}},
      {WindowKind::Normal, {40, 30, 41, 31}},  // below the least tracking size
      {WindowKind::Normal, {0, 0, greatest + 200, 300}},
      {WindowKind::Dialog, {40, 30, 41, 31}},  // a popup is not held to it
      {WindowKind::Popup, {40, 30, 45, 35}},
  };
  for (const Case& c : cases) {
    const WindowId window = platform.NewWindow(c.Kind);
    HWND hwnd = platform.HandleOf(window);
    // The reference window has the same class and styles as the platform's window and is moved at
    // once, so its rectangle is what the system makes of the asked bounds.
    HWND reference =
        CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), L"AutorunWindow",
                        L"", static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), 0, 0, 0, 0,
                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(reference, nullptr);
    SetWindowPos(reference, nullptr, c.Asked.Left, c.Asked.Top, c.Asked.Width(), c.Asked.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT expected{}, client{};
    GetWindowRect(reference, &expected);
    GetClientRect(reference, &client);
    POINT origin{0, 0};
    ClientToScreen(reference, &origin);
    DestroyWindow(reference);

    platform.SetBounds(window, {0, 0, 0, 0});
    platform.SetBounds(window, c.Asked);
    const TRect kept = platform.Bounds(window);
    EXPECT_EQ(kept.Left, expected.left) << c.Asked.Width();
    EXPECT_EQ(kept.Top, expected.top) << c.Asked.Width();
    EXPECT_EQ(kept.Right, expected.right) << c.Asked.Width();
    EXPECT_EQ(kept.Bottom, expected.bottom) << c.Asked.Width();
    // Frame extents are the distances from the window rectangle to the client area, measured on
    // the reference: a client origin 8 pixels right of the window's left edge gives Left 8.
    const FrameExtents frame = platform.Frame(window);
    EXPECT_EQ(frame.Left, origin.x - expected.left) << c.Asked.Width();
    EXPECT_EQ(frame.Top, origin.y - expected.top) << c.Asked.Width();
    EXPECT_EQ(frame.Right, expected.right - (origin.x + client.right)) << c.Asked.Width();
    EXPECT_EQ(frame.Bottom, expected.bottom - (origin.y + client.bottom)) << c.Asked.Width();
    RECT placed{};
    GetWindowRect(hwnd, &placed);  // measuring it placed it
    EXPECT_TRUE(EqualRect(&placed, &expected)) << c.Asked.Width();
    platform.DestroyWindow(window);
  }
  // Drops the events the placements and destructions queued.
  Drain(platform);
}

// The same picture given again keeps the icon made; another one replaces it.
TEST(Win32Platform, AnIconIsMadeAgainOnlyForAnotherPicture) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(window);
  const IconPixels green{16, 16, std::vector<std::uint32_t>(256, 0xFF00FF00)};
  platform.SetIcon(window, green);
  const LRESULT first = SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0);
  platform.SetIcon(window, green);
  // The same pixels keep the same icon handle: no new icon is made.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), first);
  IconPixels red = green;
  // One changed pixel is enough to make a new icon.
  red.Argb[0] = 0xFFFF0000;
  platform.SetIcon(window, red);
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), first);
}

TEST(Win32Platform, CharactersArriveAsCodePointsAndInTheTextEncoding) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(window);
  // U+1F600 comes as two UTF-16 units.
  SendMessageW(hwnd, WM_CHAR, 0xD83D, 0);
  SendMessageW(hwnd, WM_CHAR, 0xDE00, 0);
  SendMessageW(hwnd, WM_CHAR, L'a', 0);
  std::vector<char32_t> chars;
  for (const Event& e : Drain(platform)) {
    if (e.Type == EventType::Char) chars.push_back(e.Char);
  }
  // The surrogate pair is joined into one code point, and its first half produces no event of its
  // own.
  EXPECT_EQ(chars, (std::vector<char32_t>{0x1F600, U'a'}));
}

TEST(Win32Platform, AltWithALetterIsACharacterWithAlt) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  // Bit 29 of lParam is the context bit, set when Alt is held; the system sends letters typed with
  // Alt as WM_SYSCHAR.
  SendMessageW(platform.HandleOf(window), WM_SYSCHAR, L'i', 1 << 29);
  const std::vector<Event> events = Drain(platform);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Type, EventType::Char);
  EXPECT_EQ(events.back().Char, U'i');
  EXPECT_TRUE(events.back().Shift & ssAlt);
}

TEST(Win32Platform, TheSessionsEndIsATerminationRequest) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  HWND hwnd = platform.HandleOf(window);
  // Agreeing to end the session is not yet a request; only WM_ENDSESSION with TRUE sets one.
  EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_FALSE(platform.TakeTerminationRequest());
  SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(platform.TakeTerminationRequest());
  // Taking the request clears it, so it is reported once.
  EXPECT_FALSE(platform.TakeTerminationRequest());
  const std::vector<Event> events = Drain(platform);
  ASSERT_FALSE(events.empty());
  // The end of the session also queues Quit as the last event.
  EXPECT_EQ(events.back().Type, EventType::Quit);
}

TEST(Win32Platform, CloseBoxIsACloseRequestAndTheWindowStays) {
  Win32Platform platform;
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  // WM_CLOSE is left to the application as a Close event; the window is not destroyed.
  SendMessageW(platform.HandleOf(window), WM_CLOSE, 0, 0);
  const std::vector<Event> events = Drain(platform);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().Type, EventType::Close);
  EXPECT_TRUE(IsWindow(platform.HandleOf(window)));
}

TEST(Win32Platform, MessageFontIsTheSystems) {
  Win32Platform platform;
  // Read from the system; the face must be named and the height set.
  const std::optional<FontDescription> font = platform.MessageBoxFont();
  ASSERT_TRUE(font.has_value());
  EXPECT_FALSE(font->Face.empty());
  EXPECT_NE(font->Height, 0);
}

// A watched menu's folder removed and made again, or replaced by another folder, is watched
// again: each way ends in one change once the new menu is there.
TEST(Win32Platform, AWatchedFolderRemovedOrReplacedIsWatchedAgain) {
  namespace fs = std::filesystem;
  // Named with the process id, so two test processes never share the folder.
  const fs::path root =
      fs::temp_directory_path() / ("autorun-rewatch-" + std::to_string(GetCurrentProcessId()));
  const fs::path dir = root / "menu";
  const auto make = [](const fs::path& folder, const std::string& text) {
    fs::create_directories(folder);
    std::ofstream(folder / "menu.sfa", std::ios::binary | std::ios::trunc) << text;
  };
  // Collects events until none arrives within three settle periods, then counts the FileChange
  // events, so a change that settles late still counts.
  const auto changes = [](Win32Platform& platform) {
    std::vector<Event> events;
    while (platform.WaitEventFor(3 * FileSettleMs)) {
      for (const Event& event : Drain(platform)) events.push_back(event);
    }
    return std::count_if(events.begin(), events.end(),
                         [](const Event& e) { return e.Type == EventType::FileChange; });
  };
  // The menu exists before the watch starts, since only later changes are counted.
  make(dir, "[Main]\n");
  {
    Win32Platform platform;
    ASSERT_TRUE(platform.WatchFiles({(dir / "menu.sfa").string()}));
    Drain(platform);

    // Removing the folder itself must be noticed, not only edits to the file.
    fs::remove_all(dir);
    EXPECT_GE(changes(platform), 1) << "removed";
    make(dir, "[Main]\nProgCount=1\n");
    EXPECT_GE(changes(platform), 1) << "made again";

    // The new folder is built aside and renamed into place, so the watched path now names another
    // folder; the later edit checks that the watch follows the new folder, not the renamed old
    // one.
    make(root / "next", "[Main]\nProgCount=22\n");
    fs::rename(dir, root / "old");
    fs::rename(root / "next", dir);
    EXPECT_GE(changes(platform), 1) << "replaced";
    std::ofstream(dir / "menu.sfa", std::ios::binary | std::ios::app) << "; edited\n";
    EXPECT_GE(changes(platform), 1) << "edited in the new folder";
  }
  // Cleanup errors are ignored so they cannot fail the test.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

TEST(Win32Platform, ErrorBoxIsTheSystemsMessageBox) {
  Win32Platform platform;
  // Started first, because ShowErrorBox does not return until the box is closed.
  ErrorBoxCloser closer(L"Autorun");
  platform.ShowErrorBox(NoWindow, "Autorun", "Cannot open file X:\\menu.bmp.");
  EXPECT_EQ(closer.Text(), L"Cannot open file X:\\menu.bmp.");
}

// The loop sleeps until a watched file changes; a burst of writes settles into one event, a
// neighbour's change wakes nothing, and an empty list stops the watch.
TEST(Win32Platform, AWatchedFileWakesTheLoopOnceAfterABurstOfWrites) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("autorun-watch-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  const auto write = [&dir](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
  };
  write("menu.sfa", "[Main]\n");
  {
    Win32Platform platform;
    ASSERT_TRUE(platform.WatchFiles({(dir / "menu.sfa").string()}));
    Drain(platform);
    // A change to another file in the same folder must not wake the loop.
    write("notes.txt", "x");
    EXPECT_FALSE(platform.WaitEventFor(3 * FileSettleMs));
    // Three quick writes must settle into a single FileChange.
    for (int i = 0; i < 3; ++i) write("menu.sfa", "[Main]\nProgCount=" + std::to_string(i));
    // Blocks until the settled change arrives.
    platform.WaitEvent();
    const std::vector<Event> events = Drain(platform);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const Event& e) { return e.Type == EventType::FileChange; }),
              1);
    // An empty list succeeds and stops watching, so the write after it wakes nothing.
    ASSERT_TRUE(platform.WatchFiles({}));
    write("menu.sfa", "[Main]\n");
    EXPECT_FALSE(platform.WaitEventFor(3 * FileSettleMs));
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A window shown inactive (the preview's reload beside an editor) appears without taking the
// foreground from the window that has it, carried by the task bar or not.
TEST(Win32Platform, AWindowShownInactiveLeavesTheForegroundWhereItIs) {
  Win32Platform platform;
  const WindowId editor = platform.NewWindow(WindowKind::Normal);
  platform.SetBounds(editor, {40, 40, 240, 140});
  platform.Show(editor, ShowCommand::Show);
  HWND editorHandle = platform.HandleOf(editor);
  // The shown editor takes the foreground, the starting point for the checks.
  ASSERT_EQ(GetForegroundWindow(), editorHandle);
  // Other tests' windows on the same desktop may take the foreground meanwhile (ctest runs
  // two at once), so the check is that the window shown never took it.
  for (const bool carried : {false, true}) {
    // Each pass makes a new window, first without and then with a carrier, and destroys it at the
    // end.
    const WindowId shown = platform.NewWindow(WindowKind::Normal);
    if (carried) platform.SetTaskbarTitle(shown, "Preview");
    platform.SetBounds(shown, {300, 40, 500, 140});
    // ShowInactive shows without activating; in the carried case neither the window nor its
    // carrier may take the foreground.
    platform.Show(shown, ShowCommand::ShowInactive);
    const HWND shownHandle = platform.HandleOf(shown);
    EXPECT_TRUE(IsWindowVisible(shownHandle)) << carried;
    EXPECT_NE(GetForegroundWindow(), shownHandle) << carried;
    EXPECT_NE(GetActiveWindow(), shownHandle) << carried;
    if (carried) {
      EXPECT_NE(GetForegroundWindow(), GetWindow(shownHandle, GW_OWNER));
    }
    platform.DestroyWindow(shown);
  }
}
