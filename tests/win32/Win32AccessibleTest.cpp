// The launcher window on the Windows platform as a screen reader reaches it, in this process:
// AccessibleObjectFromWindow on the window, then what the reader reads and does through the
// object, and the object held after the window is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "launcher/LauncherWindow.h"
#include "platform/win32/Win32Platform.h"
#include "support/ScopedProcess.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"
// Last: the system's macros must not rename the names above.
#include "platform/win32/SystemHeaders.h"

#include <oleacc.h>

namespace {

// Interface identifier passed to AccessibleObjectFromWindow in SetUp; the object returned is
// stored as IAccessible, so this must name that interface.
constexpr GUID AccessibleIid = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The recorder's path as a Windows path (the build gives it with "/").
std::string RecorderPath() {
  std::string path = AUTORUN_RECORDER;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string MenuText() {
  // Five entries, of which the third is hidden on this platform, so the reader sees four children,
  // numbered 1 to 4 in the remaining order. The fourth has no ButtonText, so its Hint becomes its
  // name. A single "&" marks the Alt letter, while "&&" stands for a literal ampersand, giving
  // "Tom & jerry" with Alt+J.
  return "[Main]\nBackground=back.bmp\nProgCount=5\nAppName=Reader test\n"
         "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=30\nButtonText=&Open the book\n"
         "Hint=Shows the manual\nExePath=e1.txt\nTerminateAfterStart=0\n"
         "[Prog_2]\nX=200\nY=10\nWidth=100\nHeight=30\nButtonText=Tom && &jerry\n"
         "ExePath=e2.txt\nTerminateAfterStart=0\n"
         "[Prog_3]\nX=10\nY=60\nWidth=100\nHeight=30\nButtonText=Hidden\nExePath=e3.txt\n"
         "Visible.Windows=0\n"
         "[Prog_4]\nX=10\nY=110\nWidth=100\nHeight=30\nHint=Install the game\nExePath=e4.txt\n"
         "TerminateAfterStart=0\n"
         "[Prog_5]\nX=200\nY=110\nWidth=100\nHeight=30\nButtonText=&Record\n"
         "ExePath=recorder.exe\nExeCommandLine=pressed\nTerminateAfterStart=0\n";
}

// Deleter for AccessiblePtr: releases the one reference AccessibleObjectFromWindow handed over, so
// nothing else may release it.
struct Releaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
using AccessiblePtr = std::unique_ptr<IAccessible, Releaser>;

// Builds a VT_I4 VARIANT naming child id, where CHILDID_SELF names the window's own object. A
// VT_I4 value holds no resource, so the returned copy needs no VariantClear.
VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// A string property as UTF-8; "(none)" for S_FALSE, "(error)" for a failure.
template <typename Getter>
std::string Text(Getter get) {
  BSTR text = nullptr;
  const HRESULT result = get(&text);
  if (FAILED(result)) return "(error)";
  if (result == S_FALSE || !text) return "(none)";
  // With -1 the measured length counts the terminating zero, so the string is sized length - 1:
  // "Record" measures 7 and gives six characters.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  // Only non-empty text is converted; for empty text the zero-sized string is already the answer.
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  SysFreeString(text);
  return out;
}

// Gives -1000 for a failed call or a non-integer result, a value none of the expected results in
// these tests take, so a failure shows as a mismatch.
long Number(HRESULT result, const VARIANT& v) {
  return SUCCEEDED(result) && v.vt == VT_I4 ? v.lVal : -1000;
}

class Win32AccessibleTest : public ::testing::Test {
 protected:
  // The order matters. The files and the recorder copy exist before the menu loads. The record
  // variable is set before any launch, so the recorder writes to record. The form is shown and
  // messages processed before AccessibleObjectFromWindow, so the window exists with its entries
  // laid out.
  void SetUp() override {
    dir.Write("back.bmp", SolidBitmap(320, 160, 0x336699));
    for (const char* name : {"e1.txt", "e2.txt", "e3.txt", "e4.txt"}) dir.Write(name, "x");
    // Beside the menu: an entry's path is always taken in the menu's folder.
    std::filesystem::copy_file(RecorderPath(), dir.Path() / "recorder.exe");
    record = dir.Path() / "record.txt";
    SetEnvironmentVariableW(L"AUTORUN_RECORD", record.wstring().c_str());
    const std::string menu = dir.Write("menu.sfa", MenuText());
    application = std::make_unique<TApplication>();
    form = application->CreateForm<TLauncherWindow>(menu);
    form->Show();
    application->ProcessMessages();
    // Maps the platform's window id to the system handle that the accessibility calls need.
    window = platform.HandleOf(form->Handle());
    IAccessible* raw = nullptr;
    // OBJID_CLIENT asks for the client area's object, whose children are the entries.
    ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), AccessibleIid,
                                         reinterpret_cast<void**>(&raw)),
              S_OK);
    accessible.reset(raw);
  }
  // Drops the reference while the window still exists, then clears the variable so later tests in
  // the process launch nothing with it.
  void TearDown() override {
    accessible.reset();
    application.reset();
    SetEnvironmentVariableW(L"AUTORUN_RECORD", nullptr);
  }

  // State bits of child id, or -1000 when the call fails.
  long State(long id) {
    VARIANT state;
    VariantInit(&state);
    return Number(accessible->get_accState(Child(id), &state), state);
  }
  // The child a navigation ends on; 0 when it ends nowhere.
  long Navigate(long direction, long from) {
    VARIANT end;
    VariantInit(&end);
    const HRESULT result = accessible->accNavigate(direction, Child(from), &end);
    // S_FALSE means nothing lies in that direction and maps to 0; a result of CHILDID_SELF would
    // also read as 0.
    return result == S_FALSE ? 0 : Number(result, end);
  }
  // Converts a client point to screen coordinates, as accHitTest expects, and returns the child
  // hit, CHILDID_SELF for the window's own area, or -1 for S_FALSE, a point outside.
  long HitTest(TPoint client) {
    POINT p{client.X, client.Y};
    ClientToScreen(window, &p);
    VARIANT hit;
    VariantInit(&hit);
    const HRESULT result = accessible->accHitTest(p.x, p.y, &hit);
    return result == S_FALSE ? -1 : Number(result, hit);
  }

  TempDir dir;
  Win32Platform platform;
  // Declared after platform because it is built from it; destruction in reverse order ends it
  // first.
  ScopedProcess process{platform};
  std::unique_ptr<TApplication> application;
  // Owned by application and valid only until application is reset.
  TLauncherWindow* form = nullptr;
  HWND window = nullptr;
  AccessiblePtr accessible;
  std::filesystem::path record;
};

TEST_F(Win32AccessibleTest, AReaderReadsEachEntryAsAPushButton) {
  long count = 0;
  ASSERT_EQ(accessible->get_accChildCount(&count), S_OK);
  // Four, not five, because the entry hidden on this platform is no child.
  ASSERT_EQ(count, 4);
  struct Row {
    const char* name;
    const char* description;
    const char* shortcut;
    // Client rectangle taken from the menu's X, Y, Width and Height: entry 2 at X=200, Y=10, 100
    // by 30 gives {200, 10, 300, 40}.
    TRect place;
  };
  const Row rows[] = {
      {"Open the book", "Shows the manual", "Alt+O", {10, 10, 110, 40}},
      {"Tom & jerry", "(none)", "Alt+J", {200, 10, 300, 40}},
      {"Install the game", "(none)", "(none)", {10, 110, 110, 140}},
      {"Record", "(none)", "Alt+R", {200, 110, 300, 140}},
  };
  for (long id = 1; id <= count; ++id) {
    const Row& row = rows[id - 1];
    SCOPED_TRACE(row.name);
    const VARIANT child = Child(id);
    EXPECT_EQ(Text([&](BSTR* s) { return accessible->get_accName(child, s); }), row.name);
    EXPECT_EQ(Text([&](BSTR* s) { return accessible->get_accDescription(child, s); }),
              row.description);
    EXPECT_EQ(Text([&](BSTR* s) { return accessible->get_accKeyboardShortcut(child, s); }),
              row.shortcut);
    EXPECT_EQ(Text([&](BSTR* s) { return accessible->get_accDefaultAction(child, s); }), "Press");
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(Number(accessible->get_accRole(child, &role), role), ROLE_SYSTEM_PUSHBUTTON);
    IDispatch* element = nullptr;
    EXPECT_EQ(accessible->get_accChild(child, &element), S_FALSE);  // a simple element
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(accessible->accLocation(&left, &top, &width, &height, child), S_OK);
    POINT origin{row.place.Left, row.place.Top};
    ClientToScreen(window, &origin);
    EXPECT_EQ(left, origin.x);
    EXPECT_EQ(top, origin.y);
    EXPECT_EQ(width, row.place.Width());
    EXPECT_EQ(height, row.place.Height());
    // A point three pixels inside the top-left corner lies within the entry, so the hit is that
    // child's id.
    EXPECT_EQ(HitTest({row.place.Left + 3, row.place.Top + 3}), id);
  }
  VARIANT role;
  VariantInit(&role);
  EXPECT_EQ(Number(accessible->get_accRole(Child(CHILDID_SELF), &role), role), ROLE_SYSTEM_CLIENT);
  // There are only four children, so a request for child 5 fails.
  EXPECT_EQ(Text([&](BSTR* s) { return accessible->get_accName(Child(5), s); }), "(error)");
  // (5, 5) lies in the client area above and left of every entry, which all start at 10 or more,
  // so the hit is the window itself.
  EXPECT_EQ(HitTest({5, 5}), CHILDID_SELF);
  // A point outside the client area gives S_FALSE, read as -1.
  EXPECT_EQ(HitTest({-20, -20}), -1);
}

TEST_F(Win32AccessibleTest, NavigationGoesByOrderAndByPlace) {
  struct Row {
    long direction;
    long from;
    long to;
  };
  // Next and previous follow the entry order and give 0 past either end. Left, right, up and down
  // go by place: entries 1 and 2 share the row at Y=10 and entries 3 and 4 the row at Y=110, with
  // 1 and 3 at X=10. So down from 1 is 3, up from 4 is 2, and up from 1 is nowhere.
  const Row rows[] = {
      {NAVDIR_FIRSTCHILD, CHILDID_SELF, 1},
      {NAVDIR_LASTCHILD, CHILDID_SELF, 4},
      {NAVDIR_NEXT, 1, 2},
      {NAVDIR_NEXT, 4, 0},
      {NAVDIR_PREVIOUS, 2, 1},
      {NAVDIR_PREVIOUS, 1, 0},
      {NAVDIR_RIGHT, 1, 2},
      {NAVDIR_DOWN, 1, 3},
      {NAVDIR_LEFT, 4, 3},
      {NAVDIR_UP, 4, 2},
      {NAVDIR_UP, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.direction << " from " << row.from);
    EXPECT_EQ(Navigate(row.direction, row.from), row.to);
  }
}

TEST_F(Win32AccessibleTest, FocusAndHotStatesAndTheFocusEvent) {
  // Focusing the window puts the entry focus on child 1.
  SetFocus(window);
  VARIANT focus;
  VariantInit(&focus);
  EXPECT_EQ(Number(accessible->get_accFocus(&focus), focus), 1);
  EXPECT_EQ(State(1), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(State(2), STATE_SYSTEM_FOCUSABLE);

  // A focus move made through the form shows up in focus and state at once, with no messages
  // processed.
  form->EntryFocus().FocusEntry(3);
  EXPECT_EQ(Number(accessible->get_accFocus(&focus), focus), 3);
  EXPECT_EQ(State(3), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(State(1), STATE_SYSTEM_FOCUSABLE);

  // (250, 125) lies inside entry 4's rectangle {200, 110, 300, 140}.
  POINT over{250, 125};
  ClientToScreen(window, &over);
  platform.WarpCursor({over.x, over.y});
  // Hot tracking arrives through the message loop after the cursor moves, so the loop polls up to
  // 20 rounds of 50 ms before the final check.
  for (int i = 0; i < 20 && !(State(4) & STATE_SYSTEM_HOTTRACKED); ++i) {
    platform.WaitEventFor(50);
    application->ProcessMessages();
  }
  EXPECT_EQ(State(4), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HOTTRACKED);
}

TEST_F(Win32AccessibleTest, TheDefaultActionClicksFromTheLoop) {
  // The call only schedules the press. Nothing is launched inside it; the click happens when
  // messages are next processed.
  ASSERT_EQ(accessible->accDoDefaultAction(Child(4)), S_OK);
  EXPECT_FALSE(std::filesystem::exists(record));  // nothing inside the reader's call
  // The window itself has no default action.
  EXPECT_EQ(accessible->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  application->ProcessMessages();
  // Pressing through the default action also moves the entry focus to the pressed entry.
  EXPECT_EQ(form->EntryFocus().Focused(), 4);
  // The recorder runs on its own: the file may exist before its first line does.
  std::string first;
  // Up to 200 rounds of 50 ms, about ten seconds.
  for (int i = 0; i < 200 && first.empty(); ++i) {
    std::ifstream in(record);
    std::getline(in, first);
    if (first.empty()) Sleep(50);
  }
  // The entry's ExeCommandLine reaches the recorder as its one argument.
  EXPECT_EQ(first, "arg:pressed");
}

TEST_F(Win32AccessibleTest, AnObjectHeldAfterTheWindowIsGoneIsNotConnected) {
  // Destroys the form and its window while the test still holds the object; each call below must
  // then return CO_E_OBJNOTCONNECTED.
  application.reset();
  long count = 0;
  EXPECT_EQ(accessible->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(accessible->get_accName(Child(1), &name), CO_E_OBJNOTCONNECTED);
  long left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(accessible->accLocation(&left, &top, &width, &height, Child(1)), CO_E_OBJNOTCONNECTED);
  VARIANT hit;
  VariantInit(&hit);
  EXPECT_EQ(accessible->accHitTest(0, 0, &hit), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(accessible->accDoDefaultAction(Child(1)), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(accessible->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &hit),
            CO_E_OBJNOTCONNECTED);
}

}  // namespace
