// autorun.exe itself, started as a user would start it from a menu folder, watched and driven
// through the system: its window, its pixels beside autorun-tool.exe render, a click that
// starts the tests' recorder, the notices, and the error box of a missing picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/png/Png.h"
// Last: the system's macros must not rename the names above.
#include "platform/win32/DibInfo.h"
#include "platform/win32/SystemHeaders.h"

#include <oleacc.h>

namespace {

using namespace std::chrono_literals;

std::wstring Widen(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(std::max(0, length)));
  return out;
}

std::string Utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(65001, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(0, length)), '\0');
  WideCharToMultiByte(65001, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::string Ansi(const std::wstring& text) {
  std::string out(text.size() * 2, '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                          static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<std::size_t>(std::max(0, length)));
  return out;
}

// The build hands its paths with "/"; the launcher and the shell get the system's form.
std::wstring BuiltProgram(const char* name) {
  const char* bin = std::getenv("AUTORUN_BIN");
  std::wstring path = Widen(std::string(bin ? bin : ".") + "/" + name);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// A 24-bit bottom-up bitmap file with a pattern that shows any shift or flip.
std::string BitmapFile(int width, int height) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string out = "BM";
  Put32(out, static_cast<std::uint32_t>(54 + stride * height));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      row += static_cast<char>((x * 3) & 0xFF);
      row += static_cast<char>((y * 5) & 0xFF);
      row += static_cast<char>(((x + y) / 4) & 0xFF);
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    out += row;
  }
  return out;
}

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = 30s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

// The visible top-level windows of a process with a window class.
std::vector<HWND> WindowsOf(DWORD process, const std::wstring& className) {
  struct Search {
    DWORD Process;
    std::wstring Class;
    std::vector<HWND> Found;
  } search{process, className, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->Process && IsWindowVisible(hwnd) && ClassOf(hwnd) == s->Class) {
          s->Found.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// What a process shows, for a failure's message.
std::string Describe(DWORD process) {
  std::string text;
  std::pair<DWORD, std::string*> search{process, &text};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        auto* out = reinterpret_cast<std::pair<DWORD, std::string*>*>(param);
        if (owner == out->first) {
          *out->second += Ansi(ClassOf(hwnd)) + " \"" + Ansi(TextOf(hwnd)) + "\"" +
                          (IsWindowVisible(hwnd) ? " visible\n" : " hidden\n");
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return text.empty() ? "no windows" : text;
}

// The cursor is put on the point (the launcher tracks what is under it while idle), then the
// button goes down and up there, once each.
void ClickAt(HWND hwnd, POINT client) {
  POINT screen = client;
  ClientToScreen(hwnd, &screen);
  SetCursorPos(screen.x, screen.y);
  const LPARAM at = MAKELPARAM(client.x, client.y);
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
  std::this_thread::sleep_for(300ms);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

// The system's own input, as the hardware gives it: it goes where the system sends it (the
// window under the pointer, or the one holding the capture), not to a window of our choice.
void MouseButtonInput(DWORD flag) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flag;
  SendInput(1, &input, sizeof input);
}

void PointerTo(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  SetCursorPos(client.x, client.y);
  std::this_thread::sleep_for(300ms);
}

void PressEnter(HWND hwnd) {
  PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(hwnd, WM_KEYUP, VK_RETURN, 1 | (3u << 30));
}

// A key as the keyboard gives it: down, held (repeats more downs with the previous-state bit),
// up.
void PressKey(HWND hwnd, WPARAM key, int repeats = 0) {
  PostMessageW(hwnd, WM_KEYDOWN, key, 1);
  for (int i = 0; i < repeats; ++i) PostMessageW(hwnd, WM_KEYDOWN, key, 1 | (1u << 30));
  PostMessageW(hwnd, WM_KEYUP, key, 1 | (3u << 30));
}

// The client area as it is on the screen, 8-bit RGBA rows.
std::vector<std::uint8_t> ClientPixels(HWND hwnd, int& width, int& height) {
  RECT client{};
  GetClientRect(hwnd, &client);
  width = client.right;
  height = client.bottom;
  HDC source = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info = TopDownInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<std::uint8_t> rgba;
  const auto* p = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    rgba.push_back(static_cast<std::uint8_t>(p[i] >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p[i] >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p[i]));
    rgba.push_back(255);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, source);
  return rgba;
}

// Wine takes the screen's density from the desktop's LogPixels value when a program starts;
// the value that was there is put back afterwards.
class ScreenDensityScope {
 public:
  explicit ScreenDensityScope(DWORD pixelsPerInch) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                    KEY_READ | KEY_WRITE, nullptr, &Key_, nullptr);
    DWORD type = 0;
    DWORD size = sizeof Old_;
    Had_ = RegQueryValueExW(Key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&Old_),
                            &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
    RegSetValueExW(Key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pixelsPerInch),
                   sizeof pixelsPerInch);
  }
  ~ScreenDensityScope() {
    if (Had_) {
      RegSetValueExW(Key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Old_),
                     sizeof Old_);
    } else {
      RegDeleteValueW(Key_, L"LogPixels");
    }
    RegCloseKey(Key_);
  }
  ScreenDensityScope(const ScreenDensityScope&) = delete;
  ScreenDensityScope& operator=(const ScreenDensityScope&) = delete;

 private:
  HKEY Key_ = nullptr;
  DWORD Old_ = 0;
  bool Had_ = false;
};

class LauncherEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    Dir = std::wstring(temp) + L"autorun-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(++serial);
    CreateDirectoryW(Dir.c_str(), nullptr);
    ASSERT_TRUE(
        CopyFileW(BuiltProgram("autorun.exe").c_str(), (Dir + L"\\autorun.exe").c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW(BuiltProgram("recorder.exe").c_str(), (Dir + L"\\recorder.exe").c_str(), FALSE));
    WriteFile(Dir + L"\\background.bmp", BitmapFile(320, 200));
    ExeDir = Dir;
    Record = Dir + L"\\record.txt";
    DeleteFileW(Record.c_str());
    SetEnvironmentVariableW(L"AUTORUN_RECORD", Record.c_str());
  }

  void TearDown() override {
    if (Process.hProcess) {
      if (WaitForSingleObject(Process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(Process.hProcess, 1);
      }
      CloseHandle(Process.hProcess);
      CloseHandle(Process.hThread);
    }
    SetEnvironmentVariableW(L"AUTORUN_RECORD", nullptr);
    // A failed test's folder stays for a look.
    std::error_code ignored;
    if (!HasFailure()) std::filesystem::remove_all(Dir, ignored);
  }

  void WriteMenu(const std::string& text) { WriteFile(Dir + L"\\menu.sfa", text); }

  // showCommand: how the starter asks the window to be shown (a shortcut's "Run" setting);
  // none by default.
  void Start(std::optional<WORD> showCommand = std::nullopt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = *showCommand;
    }
    std::wstring exe = ExeDir + L"\\autorun.exe";
    std::wstring commandLine = L"\"" + exe + L"\"";
    // Started from elsewhere: the menu is found beside the program, not in the current
    // directory.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    ASSERT_TRUE(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               temp, &startup, &Process));
  }

  HWND MainWindow() {
    HWND found = nullptr;
    WaitFor([&] {
      auto windows = WindowsOf(Process.dwProcessId, L"AutorunWindow");
      for (HWND hwnd : windows) {
        if (!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME)) found = hwnd;
      }
      return found != nullptr;
    });
    return found;
  }

  // A notice: one of our dialog-framed windows; none when none is shown.
  HWND FindNotice() {
    for (HWND hwnd : WindowsOf(Process.dwProcessId, L"AutorunWindow")) {
      if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) return hwnd;
    }
    return nullptr;
  }

  HWND Notice(HWND other = nullptr) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindNotice()) != nullptr && found != other; });
    return found;
  }

  std::string WaitForRecord() {
    std::string text;
    WaitFor([&] { return (text = ReadFile(Record)).find("cwd:") != std::string::npos; });
    return text;
  }

  // The window's client area is what autorun-tool render draws, with more of its options.
  // The pointer is put away from every button first, so none is hot. Wine moves the pointer
  // only once the caller has a window on the display, so this comes after the launcher's
  // window is up.
  void ExpectClientIsRender(HWND window, const std::wstring& options) {
    ASSERT_TRUE(WaitFor([] {
      SetCursorPos(0, 0);
      POINT p{};
      GetCursorPos(&p);
      return p.x == 0 && p.y == 0;
    }));
    std::this_thread::sleep_for(500ms);
    int width = 0, height = 0;
    std::vector<std::uint8_t> shown = ClientPixels(window, width, height);
    const std::wstring png = Dir + L"\\render.png";
    std::wstring command = L"\"" + BuiltProgram("autorun-tool.exe") + L"\" render \"" + Dir +
                           L"\" \"" + png + L"\" --client " + std::to_wstring(width) + L"x" +
                           std::to_wstring(height) + options;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION tool{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &tool));
    WaitForSingleObject(tool.hProcess, 60000);
    DWORD toolCode = 1;
    GetExitCodeProcess(tool.hProcess, &toolCode);
    CloseHandle(tool.hProcess);
    CloseHandle(tool.hThread);
    ASSERT_EQ(toolCode, 0u);
    const std::string bytes = ReadFile(png);
    RgbaImage rendered;
    std::string error;
    ASSERT_TRUE(DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                          rendered, error))
        << error;
    EXPECT_EQ(rendered.Width, width);
    EXPECT_EQ(rendered.Height, height);
    // A button that was under the pointer when the window came up is hot until the launcher
    // sees the pointer gone, which under Wine can take a moment.
    WaitFor(
        [&] {
          shown = ClientPixels(window, width, height);
          return rendered.Pixels == shown;
        },
        5s);
    const bool same = rendered.Pixels == shown;
    EXPECT_TRUE(same);
    if (!same) {
      std::string written;
      WritePng(Ansi(Dir + L"\\shown.png"), width, height, shown.data(), width * 4, written);
      ADD_FAILURE() << "the window's pixels are in " << Ansi(Dir) << "\\shown.png, render's in "
                    << Ansi(png);
    }
  }

  DWORD ExitCode(std::chrono::milliseconds limit = 30s) {
    if (WaitForSingleObject(Process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
      return STILL_ACTIVE;
    }
    DWORD code = 0;
    GetExitCodeProcess(Process.hProcess, &code);
    return code;
  }

  std::wstring Dir;
  // Where Start finds autorun.exe and its menu: Dir unless a test moves it.
  std::wstring ExeDir;
  std::wstring Record;
  PROCESS_INFORMATION Process{};
};

constexpr const char* TwoEntries =
    "[Main]\r\nAppName=Disc Menu\r\nAppTaskName=Demo Disc\r\nBackground=background.bmp\r\n"
    "ProgCount=2\r\n"
    "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\nButtonText=&Install\r\n"
    "FontInfo=Times New Roman,14,B,0,clYellow,204\r\nExePath=recorder.exe\r\n"
    "ExeCommandLine=alpha \"beta gamma\" d\\\"e\r\n"
    "[Prog_2]\r\nX=10\r\nY=60\r\nWidth=200\r\nHeight=24\r\nButtonText=Read me\r\n"
    "ExePath=recorder.exe\r\nPreRunMessage=Before\r\nAfterRunMessage=After\r\n"
    "TerminateAfterStart=0\r\n";

}  // namespace

TEST_F(LauncherEndToEnd, WindowShowsTheCaptionWithOuterSizeThePicture) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TextOf(window), L"Disc Menu");
  // The task bar lists the program under its task name: the button is the owner's.
  HWND carrier = GetWindow(window, GW_OWNER);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(TextOf(carrier), L"Demo Disc");
  EXPECT_TRUE(IsWindowVisible(carrier));
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 320);
  EXPECT_EQ(outer.bottom - outer.top, 200);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

// Started minimised, only the task-bar button is there; restoring it shows the window.
TEST_F(LauncherEndToEnd, StartedMinimisedTheButtonIsMinimisedAndRestoresTheWindow) {
  WriteMenu(TwoEntries);
  Start(SW_SHOWMINNOACTIVE);
  HWND carrier = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    const auto carriers = WindowsOf(Process.dwProcessId, L"TApplication");
    carrier = carriers.empty() ? nullptr : carriers.front();
    return carrier && IsIconic(carrier);
  })) << Describe(Process.dwProcessId);
  EXPECT_EQ(TextOf(carrier), L"Demo Disc");
  EXPECT_TRUE(WindowsOf(Process.dwProcessId, L"AutorunWindow").empty());
  PostMessageW(carrier, WM_SYSCOMMAND, SC_RESTORE, 0);
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr) << Describe(Process.dwProcessId);
  EXPECT_EQ(GetWindow(window, GW_OWNER), carrier);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

// Both draw text with GDI, so the window and the tool's picture agree to the pixel.
TEST_F(LauncherEndToEnd, ClientAreaIsWhatRenderDraws) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectClientIsRender(window, L""));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(LauncherEndToEnd, ClickStartsTheProgramWithItsArgumentsInItsDirectoryThenEnds) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 22});
  EXPECT_EQ(WaitForRecord(), "arg:alpha\narg:beta gamma\narg:d\"e\ncwd:" + Ansi(Dir) + "\n");
  EXPECT_EQ(ExitCode(), 0u);
}

// The system's file calls take "/" as "\\": a program named with either runs in its own
// folder.
TEST_F(LauncherEndToEnd, AProgramNamedWithASlashStartsInItsOwnFolder) {
  const std::wstring sub = Dir + L"\\sub dir";
  CreateDirectoryW(sub.c_str(), nullptr);
  ASSERT_TRUE(
      CopyFileW(BuiltProgram("recorder.exe").c_str(), (sub + L"\\rec order.exe").c_str(), FALSE));
  WriteMenu(
      "[Main]\r\nBackground=background.bmp\r\nProgCount=1\r\n"
      "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\nButtonText=Record\r\n"
      "ExePath=sub dir/rec order.exe\r\nExeCommandLine=one\r\n");
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 22});
  EXPECT_EQ(WaitForRecord(), "arg:one\ncwd:" + Ansi(sub) + "\n");
  EXPECT_EQ(ExitCode(), 0u);
}

// A press dragged off the window and released there: the release still comes to the launcher,
// which took the capture, so the button is up again and the next click is a click.
TEST_F(LauncherEndToEnd, APressDraggedOffTheWindowLeavesNoButtonPressed) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  PointerTo(window, {110, 72});
  MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
  // The press took the capture for the launcher's window.
  EXPECT_TRUE(WaitFor(
      [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(Process.dwThreadId, &info) && info.hwndCapture == window;
      },
      5s));
  RECT outer{};
  GetWindowRect(window, &outer);
  SetCursorPos(outer.right + 100, outer.bottom + 100);
  std::this_thread::sleep_for(300ms);
  MouseButtonInput(MOUSEEVENTF_LEFTUP);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(FindNotice(), nullptr);
  // Back over the first entry, the first entry takes a click.
  PointerTo(window, {110, 22});
  MouseButtonInput(MOUSEEVENTF_LEFTDOWN);
  MouseButtonInput(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(WaitForRecord(), "arg:alpha\narg:beta gamma\narg:d\"e\ncwd:" + Ansi(Dir) + "\n")
      << Describe(Process.dwProcessId);
  EXPECT_EQ(ExitCode(), 0u);
}

// At 192 pixels per inch the window is twice the picture, its pixels are what render draws at
// that density, and a click at an entry's scaled place starts that entry.
TEST_F(LauncherEndToEnd, OnADenseScreenTheWholeWindowIsScaled) {
  WriteMenu(TwoEntries);
  {
    ScreenDensityScope dense(192);
    Start();
    ASSERT_NE(MainWindow(), nullptr);
  }
  HWND window = MainWindow();
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 640);
  EXPECT_EQ(outer.bottom - outer.top, 400);
  ASSERT_NO_FATAL_FAILURE(ExpectClientIsRender(window, L" --dpi 192"));
  // The first entry is at 10,10 200x24 in the menu: at 20,20 400x48 on the screen; its
  // unscaled place would be inside it, so the point is past that.
  ClickAt(window, {400, 60});
  EXPECT_EQ(WaitForRecord(), "arg:alpha\narg:beta gamma\narg:d\"e\ncwd:" + Ansi(Dir) + "\n");
  EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(LauncherEndToEnd, NoticesComeBeforeAndAfterTheLaunchAndTheMenuStays) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 72});
  HWND before = Notice();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(TextOf(before), L"Demo Disc");
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_EQ(ReadFile(Record), "");
  PressEnter(before);
  EXPECT_NE(WaitForRecord().find("cwd:"), std::string::npos);
  HWND after = Notice(before);
  ASSERT_NE(after, nullptr);
  PostMessageW(after, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(window) != FALSE; }));
  // TerminateAfterStart=0: still there.
  EXPECT_EQ(WaitForSingleObject(Process.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

// A screen reader in another process, as readers are: the main window's object through
// AccessibleObjectFromWindow, what it reads of each entry, the focus events after Tab, and a
// press through the object that reaches the program.
namespace {

constexpr GUID AccessibleIid = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::vector<LONG>& FocusEvents() {
  static std::vector<LONG> children;
  return children;
}

void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD,
                           DWORD) {
  if (event == EVENT_OBJECT_FOCUS && object == OBJID_CLIENT) FocusEvents().push_back(child);
}

std::string ReaderText(IAccessible& object,
                       HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long child) {
  VARIANT id;
  VariantInit(&id);
  id.vt = VT_I4;
  id.lVal = child;
  BSTR text = nullptr;
  const HRESULT result = (object.*get)(id, &text);
  if (FAILED(result)) return "(error)";
  if (!text) return "(none)";
  const std::string out = Ansi(text);
  SysFreeString(text);
  return out;
}

// Waits for the condition while taking this thread's messages (the out-of-context events
// come as messages).
template <class Done>
bool PumpUntil(Done done) {
  return WaitFor([&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return done();
  });
}

}  // namespace

TEST_F(LauncherEndToEnd, AScreenReaderReadsTheEntriesFollowsTheFocusAndPresses) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr,
                                       OnFocusEvent, Process.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
  {
    IAccessible* object = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      return AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), AccessibleIid,
                                        reinterpret_cast<void**>(&object)) == S_OK;
    }));
    std::unique_ptr<IAccessible, void (*)(IAccessible*)> held(object,
                                                              [](IAccessible* o) { o->Release(); });
    long count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ReaderText(*object, &IAccessible::get_accName, 1), "Install");
    EXPECT_EQ(ReaderText(*object, &IAccessible::get_accName, 2), "Read me");
    EXPECT_EQ(ReaderText(*object, &IAccessible::get_accKeyboardShortcut, 1), "Alt+I");
    EXPECT_EQ(ReaderText(*object, &IAccessible::get_accKeyboardShortcut, 2), "(none)");
    EXPECT_EQ(ReaderText(*object, &IAccessible::get_accDefaultAction, 2), "Press");
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = 2;
    VARIANT role;
    VariantInit(&role);
    ASSERT_EQ(object->get_accRole(id, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, id), S_OK);
    POINT place{10, 60};  // the second entry's place in the menu
    ClientToScreen(window, &place);
    EXPECT_EQ(left, place.x);
    EXPECT_EQ(top, place.y);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 24);

    FocusEvents().clear();
    PressKey(window, VK_TAB);
    EXPECT_TRUE(PumpUntil([] { return !FocusEvents().empty() && FocusEvents().back() == 2; }))
        << "no focus event for the second entry after Tab";

    id.lVal = 1;
    EXPECT_EQ(object->accDoDefaultAction(id), S_OK);
    EXPECT_EQ(WaitForRecord(), "arg:alpha\narg:beta gamma\narg:d\"e\ncwd:" + Ansi(Dir) + "\n");
    EXPECT_EQ(ExitCode(), 0u);
    // The window is gone; the reader still holds the object.
    EXPECT_NE(object->get_accChildCount(&count), S_OK);
  }
  if (hook) UnhookWinEvent(hook);
  CoUninitialize();
}

// A key moves the focus to the second entry, another, held, clicks it once: its notice stays
// up through the held key's repeats, and the launch follows it.
class LauncherKeyboard : public LauncherEndToEnd {
 protected:
  void MoveAndClick(WPARAM move, WPARAM click) {
    WriteMenu(TwoEntries);
    Start();
    HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    PressKey(window, move);
    PressKey(window, click, 3);
    HWND before = Notice();
    ASSERT_NE(before, nullptr);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(IsWindowVisible(before)) << "a repeat of the held key closed the notice";
    EXPECT_EQ(ReadFile(Record), "");
    PressEnter(before);
    EXPECT_NE(WaitForRecord().find("cwd:"), std::string::npos);
    HWND after = Notice(before);
    ASSERT_NE(after, nullptr);
    PostMessageW(after, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(window) != FALSE; }));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(), 0u);
  }
};

TEST_F(LauncherKeyboard, TabThenEnter) {
  MoveAndClick(VK_TAB, VK_RETURN);
}

TEST_F(LauncherKeyboard, EndThenSpace) {
  MoveAndClick(VK_END, VK_SPACE);
}

TEST_F(LauncherKeyboard, DownThenEnter) {
  MoveAndClick(VK_DOWN, VK_RETURN);
}

// A notice of one very long word is broken across lines: it stays inside the work area.
TEST_F(LauncherEndToEnd, ANoticeOfAVeryLongWordStaysOnTheScreen) {
  WriteMenu(
      "[Main]\r\nBackground=background.bmp\r\nProgCount=1\r\n"
      "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\nButtonText=Long\r\n"
      "ExePath=recorder.exe\r\nPreRunMessage=" +
      std::string(480, 'W') + "\r\n");
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 22});
  HWND notice = Notice();
  ASSERT_NE(notice, nullptr);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT client{};
  GetClientRect(notice, &client);
  EXPECT_LE(client.right, work.right - work.left);
  PressEnter(notice);
  EXPECT_NE(WaitForRecord().find("cwd:"), std::string::npos);
  EXPECT_EQ(ExitCode(), 0u);
}

TEST_F(LauncherEndToEnd, MissingPictureGivesTheSystemsErrorBoxThenExitZero) {
  WriteMenu("[Main]\r\nAppName=Disc Menu\r\nBackground=missing.bmp\r\n");
  Start();
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    auto boxes = WindowsOf(Process.dwProcessId, L"#32770");
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr;
  })) << Describe(Process.dwProcessId);
  // The initial title: the program's name, all but its first letter in lower case.
  EXPECT_EQ(TextOf(box), L"autorun");
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_EQ(std::wstring(text), L"Cannot open file " + Dir + L"\\missing.bmp.");
  EXPECT_TRUE(WindowsOf(Process.dwProcessId, L"AutorunWindow").empty());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

// The Windows build takes an entry's ".Windows" keys in place of the plain ones, and leaves
// out the button of an entry hidden on Windows: a click at its place starts nothing (its
// entry would also end the launcher before the second click).
TEST_F(LauncherEndToEnd, WindowsKeysTakeThePlaceOfThePlainOnesAndHideButtons) {
  WriteMenu(
      "[Main]\r\nAppName=Both Systems\r\nBackground=background.bmp\r\nProgCount=2\r\n"
      "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\nButtonText=Linux only\r\n"
      "ExePath=recorder.exe\r\nExeCommandLine=hidden\r\nVisible.Windows=0\r\n"
      "Visible.Linux=1\r\n"
      "[Prog_2]\r\nX=10\r\nY=60\r\nWidth=200\r\nHeight=24\r\nButtonText=Setup\r\n"
      "ExePath=tools/setup.sh\r\nExeCommandLine=--linux\r\nExePath.Windows=recorder.exe\r\n"
      "ExeCommandLine.Windows=/windows \"two words\"\r\nExePath.Linux=tools/setup.sh\r\n");
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 22});
  ClickAt(window, {110, 72});
  EXPECT_EQ(WaitForRecord(), "arg:/windows\narg:two words\ncwd:" + Ansi(Dir) + "\n");
  EXPECT_EQ(ExitCode(), 0u);
}

// On Windows the shell itself says that a file cannot be found, and the launcher adds no
// notice of its own; a launch that did not happen keeps the menu open.
TEST_F(LauncherEndToEnd, AMissingFileGetsTheShellsOwnMessage) {
  WriteMenu(
      "[Main]\r\nAppName=Disc Menu\r\nBackground=background.bmp\r\nProgCount=1\r\n"
      "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\nButtonText=Setup\r\n"
      "ExePath=missing.exe\r\n");
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  ClickAt(window, {110, 22});
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    auto boxes = WindowsOf(Process.dwProcessId, L"#32770");
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr;
  })) << Describe(Process.dwProcessId);
  EXPECT_EQ(FindNotice(), nullptr);
  // The box is the menu's: modal to it, never behind it.
  EXPECT_EQ(GetWindow(box, GW_OWNER), window);
  EXPECT_FALSE(IsWindowEnabled(window));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Nothing was started: the menu stays for another entry, though the entry says to close.
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(window) != FALSE; }));
  EXPECT_EQ(WaitForSingleObject(Process.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);
}

// A folder name the system code page may lack (Cyrillic under 1252) or hold (Latin-1), with a
// menu in the system code page or in UTF-8 that names a picture with a non-ASCII letter: the
// window shows with its picture, a click starts the program in that folder, and
// autorun-tool.exe lists the menu named by a wide argument.
struct FolderCase {
  const wchar_t* Folder;
  bool Utf8Menu;
};

class LauncherInFolder : public LauncherEndToEnd, public ::testing::WithParamInterface<FolderCase> {
 protected:
  // The menu's text in its encoding: UTF-8 with its byte order mark, or the system code page.
  static std::string MenuText(const std::wstring& text, bool utf8) {
    return utf8 ? "\xEF\xBB\xBF" + Utf8(text) : Ansi(text);
  }

  // The tool's standard output, through a file.
  std::string RunTool(const std::wstring& arguments, DWORD& code) {
    const std::wstring outFile = Dir + L"\\tool-out.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION tool{};
    std::wstring command = L"\"" + BuiltProgram("autorun-tool.exe") + L"\" " + arguments;
    code = 1;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &tool)) {
      WaitForSingleObject(tool.hProcess, 60000);
      GetExitCodeProcess(tool.hProcess, &code);
      CloseHandle(tool.hProcess);
      CloseHandle(tool.hThread);
    }
    CloseHandle(out);
    return ReadFile(outFile);
  }
};

TEST_P(LauncherInFolder, ShowsThePictureStartsTheProgramThereAndTheToolListsIt) {
  const FolderCase& param = GetParam();
  ExeDir = Dir + L"\\" + param.Folder;
  // Wine reuses process numbers, so a kept folder of an earlier run may have this name.
  ASSERT_TRUE(CreateDirectoryW(ExeDir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(
      CopyFileW(BuiltProgram("autorun.exe").c_str(), (ExeDir + L"\\autorun.exe").c_str(), FALSE));
  ASSERT_TRUE(
      CopyFileW(BuiltProgram("recorder.exe").c_str(), (ExeDir + L"\\recorder.exe").c_str(), FALSE));
  WriteFile(ExeDir + L"\\Bild \u00E4.bmp", BitmapFile(320, 200));
  WriteFile(ExeDir + L"\\menu.sfa",
            MenuText(L"[Main]\r\nAppName=Folder\r\nBackground=Bild \u00E4.bmp\r\nProgCount=1\r\n"
                     L"[Prog_1]\r\nX=10\r\nY=10\r\nWidth=200\r\nHeight=24\r\n"
                     L"ButtonText=Record\r\nExePath=recorder.exe\r\nExeCommandLine=one\r\n",
                     param.Utf8Menu));

  DWORD code = 1;
  const std::string listed = RunTool(L"list \"" + ExeDir + L"\"", code);
  EXPECT_EQ(code, 0u) << listed;
  std::string background = Utf8(ExeDir + L"\\Bild \u00E4.bmp");
  for (std::size_t at = 0; (at = background.find('\\', at)) != std::string::npos; at += 2)
    background.insert(at, 1, '\\');
  EXPECT_NE(listed.find("\"Background\":\"" + background + "\""), std::string::npos) << listed;

  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr) << Describe(Process.dwProcessId);
  EXPECT_TRUE(WindowsOf(Process.dwProcessId, L"#32770").empty()) << Describe(Process.dwProcessId);
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, 320);
  EXPECT_EQ(outer.bottom - outer.top, 200);
  ClickAt(window, {110, 22});
  EXPECT_EQ(WaitForRecord(), "arg:one\ncwd:" + Utf8(ExeDir) + "\n");
  EXPECT_EQ(ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(NonAsciiFolders, LauncherInFolder,
                         ::testing::Values(FolderCase{L"\u041C\u0435\u043D\u044E", false},
                                           FolderCase{L"\u041C\u0435\u043D\u044E", true},
                                           FolderCase{L"My Men\u00FC", false},
                                           FolderCase{L"My Men\u00FC", true}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           return std::string(info.param.Folder[0] == L'M' ? "Latin1"
                                                                           : "Cyrillic") +
                                  (info.param.Utf8Menu ? "Utf8Menu" : "AnsiMenu");
                         });

namespace {

// A window of the test's own, standing in for whatever the user had in front.
class ForegroundStandIn {
 public:
  ForegroundStandIn()
      : Window_(CreateWindowExW(0, L"STATIC", L"stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~ForegroundStandIn() { DestroyWindow(Window_); }
  ForegroundStandIn(const ForegroundStandIn&) = delete;
  ForegroundStandIn& operator=(const ForegroundStandIn&) = delete;

  // In front again, as the user's click would put it.
  bool TakeForeground() const {
    return WaitFor([this] {
      SetForegroundWindow(Window_);
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      return GetForegroundWindow() == Window_;
    });
  }

 private:
  HWND Window_;
};

}  // namespace

// A second start for the same folder brings the open menu to the front (restored from the
// task bar when minimised) and ends without a window of its own; the launcher of another
// folder opens its own menu beside it.
TEST_F(LauncherEndToEnd, ASecondStartForTheSameFolderBringsTheOpenMenuForward) {
  WriteMenu(TwoEntries);
  Start();
  HWND window = MainWindow();
  ASSERT_NE(window, nullptr);
  HWND carrier = GetWindow(window, GW_OWNER);
  const PROCESS_INFORMATION first = std::exchange(Process, PROCESS_INFORMATION{});
  const ForegroundStandIn standIn;

  for (const bool minimised : {false, true}) {
    if (minimised) {
      ShowWindow(carrier, SW_MINIMIZE);
      EXPECT_TRUE(WaitFor([&] { return IsIconic(carrier) != FALSE; }));
    }
    ASSERT_TRUE(standIn.TakeForeground());
    Start();
    EXPECT_EQ(ExitCode(), 0u) << "minimised " << minimised;
    CloseHandle(std::exchange(Process.hProcess, nullptr));
    CloseHandle(std::exchange(Process.hThread, nullptr));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }))
        << "minimised " << minimised << "; in front: " << Ansi(TextOf(GetForegroundWindow()));
    EXPECT_FALSE(IsIconic(carrier));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(WindowsOf(first.dwProcessId, L"AutorunWindow").size(), 1u)
        << Describe(first.dwProcessId);
  }

  ExeDir = Dir + L"\\other";
  ASSERT_TRUE(CreateDirectoryW(ExeDir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(
      CopyFileW(BuiltProgram("autorun.exe").c_str(), (ExeDir + L"\\autorun.exe").c_str(), FALSE));
  WriteFile(ExeDir + L"\\background.bmp", BitmapFile(320, 200));
  WriteFile(ExeDir + L"\\menu.sfa", TwoEntries);
  Start();
  HWND other = MainWindow();
  ASSERT_NE(other, nullptr) << Describe(Process.dwProcessId);
  EXPECT_NE(other, window);
  PostMessageW(other, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(), 0u);

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(first.hProcess);
  CloseHandle(first.hThread);
}
