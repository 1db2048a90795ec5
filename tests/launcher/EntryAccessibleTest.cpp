// The launcher window as screen readers are shown it, on the headless platform: the children
// and what a reader says for each, their places in scaled windows, the focus and the mouse,
// the default action's road, and a reader that holds on after the window is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "launcher/EntryAccessible.h"
#include "launcher/LauncherWindow.h"
#include "platform/CodePage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

// Entry 2 is hidden, entry 4 has no size: neither is a child.
const char ReaderMenu[] =
    "[Main]\nBackground=back.bmp\nProgCount=6\n"
    "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=30\nButtonText=&Open the book\n"
    "Hint=Shows the manual\nExePath=e1.txt\nTerminateAfterStart=0\n"
    "[Prog_2]\nX=200\nY=10\nWidth=100\nHeight=30\nButtonText=Tom && &jerry\nExePath=e2.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_3]\nX=10\nY=60\nWidth=100\nHeight=30\nButtonText=Hidden\nExePath=e3.txt\n"
    "Visible.Linux=0\nVisible.Windows=0\n"
    "[Prog_4]\nX=10\nY=110\nWidth=100\nHeight=30\nHint=Install the game\nExePath=e4.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_5]\nX=150\nY=60\nWidth=0\nHeight=0\nButtonText=Nothing\nExePath=e5.txt\n"
    "[Prog_6]\nX=200\nY=110\nWidth=100\nHeight=30\nButtonText=Plain\nExePath=e6.txt\n"
    "TerminateAfterStart=0\n";

// Each test writes the menu into a temporary folder beside a fake executable path. It then opens
// the launcher through a fresh application and reads the accessible tree the headless platform
// keeps for the window.
class EntryAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.SetMonitors({TRect{0, 0, 1280, 1024}});
    // The pointer starts off the only monitor, so no entry is hot when the window opens.
    platform.SetCursorPos(TPoint{-1000, -1000});
    platform.SetExecutablePath((dir.Path() / "autorun").string());
    dir.Write("back.bmp", SolidBitmap(320, 160, 0x336699));
    for (const char* name : {"e1.txt", "e2.txt", "e3.txt", "e4.txt", "e5.txt", "e6.txt"})
      dir.Write(name, "x");
    startDir = std::filesystem::current_path();
  }
  void TearDown() override {
    // The application, and with it the window, goes before the platform members are destroyed. The
    // working directory saved in SetUp is then restored, so a test that changes it does not carry
    // over into the next.
    application.reset();
    std::filesystem::current_path(startDir);
  }

  // The menu is written before the application is created, because the window is given
  // MenuBesideExecutable() and the executable path set in SetUp lies in the same folder.
  // ProcessMessages lets the shown window settle before the test looks at it. The form belongs to
  // the application.
  TLauncherWindow& Open(std::optional<TScale> scale = std::nullopt) {
    dir.Write("menu.sfa", ReaderMenu);
    application = std::make_unique<TApplication>();
    TLauncherWindow* form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable(), scale);
    form->Show();
    application->ProcessMessages();
    return *form;
  }

  // The tree as the platform holds it, which is what a reader reaches.
  AccessibleTree& Tree(const TLauncherWindow& form) {
    // The link is kept in the fixture so a test can still hold it after the window is gone. EXPECT
    // is used rather than ASSERT because gtest's ASSERT macros need a void function.
    link = platform.AccessibleOf(form.Handle());
    EXPECT_NE(link, nullptr);
    EXPECT_NE(link->Tree(), nullptr);
    return *link->Tree();
  }

  std::vector<std::string> Launched() const {
    std::vector<std::string> names;
    for (const auto& request : platform.ShellRequests())
      names.push_back(std::filesystem::path(request.File).filename().string());
    return names;
  }

  TempDir dir;
  HeadlessPlatform platform;
  // Members are built in declaration order, so platform exists before process takes it.
  ScopedProcess process{platform};
  std::unique_ptr<TApplication> application;
  std::filesystem::path startDir;
  AccessibleLinkPtr link;
};

// Without the fixture, the test installs its own platform for its scope. Doubled ampersands are
// spoken as one, and a single one marks the next character, whose shortcut is upper-cased: '&&&a'
// gives '&a' and Alt+A. A trailing mark is dropped.
TEST(SpokenCaption, DropsTheAcceleratorMarkAndSpeaksDoubledAmpersandsOnce) {
  HeadlessPlatform platform;
  CurrentPlatformScope scope(platform);
  struct Row {
    const char* caption;
    const char* spoken;
    const char* shortcut;
  };
  const Row rows[] = {
      {"&Open", "Open", "Alt+O"},
      {"Tom && Jerry", "Tom & Jerry", ""},
      {"Tom && &jerry", "Tom & jerry", "Alt+J"},
      {"&&&a", "&a", "Alt+A"},
      {"end&", "end", ""},
      {"", "", ""},
      {"\xC3\xA9t\xC3\xA9 &2", "\xC3\xA9t\xC3\xA9 2", "Alt+2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(SpokenCaption(row.caption, CP_UTF8), row.spoken);
    EXPECT_EQ(AcceleratorShortcut(row.caption, CP_UTF8), row.shortcut);
  }
  // A code page's byte comes out as UTF-8.
  EXPECT_EQ(SpokenCaption("Caf\xE9", 1252), "Caf\xC3\xA9");
}

TEST_F(EntryAccessibleTest, EachEntryThatTakesTheFocusIsAPushButtonNamedAsItIsDrawn) {
  TLauncherWindow& form = Open();
  AccessibleTree& tree = Tree(form);
  struct Row {
    const char* name;
    const char* description;
    const char* shortcut;
    TRect place;
  };
  // These are entries 0, 1, 3 and 5 of the menu: 2 is hidden and 4 is zero-sized. Places are X, Y,
  // X + Width, Y + Height. An entry with a hint but no caption is named by its hint and has an
  // empty description.
  const std::vector<Row> rows = {
      {"Open the book", "Shows the manual", "Alt+O", {10, 10, 110, 40}},
      {"Tom & jerry", "", "Alt+J", {200, 10, 300, 40}},
      {"Install the game", "", "", {10, 110, 110, 140}},
      {"Plain", "", "", {200, 110, 300, 140}},
  };
  ASSERT_EQ(tree.ChildCount(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const AccessibleElement child = tree.Child(static_cast<int>(i));
    EXPECT_EQ(child.Role, AccessibleRole::PushButton);
    EXPECT_EQ(child.Name, rows[i].name);
    EXPECT_EQ(child.Description, rows[i].description);
    EXPECT_EQ(child.Shortcut, rows[i].shortcut);
    EXPECT_EQ(child.DefaultAction, "Press");
    EXPECT_TRUE(child.Focusable);
    EXPECT_EQ(child.Place, rows[i].place);
    const TPoint inside{rows[i].place.Left + 5, rows[i].place.Top + 5};
    EXPECT_EQ(tree.ChildAt(inside), static_cast<int>(i));
  }
  EXPECT_EQ(tree.ChildAt({5, 5}), -1);
  EXPECT_EQ(tree.ChildAt({150, 75}), -1);  // the zero-sized entry's place
  // Child 2 stands for entry 3, and the hidden entry 2 has no child.
  EXPECT_EQ(form.Accessible().EntryOf(2), 3);
  EXPECT_EQ(form.Accessible().ChildOf(2), -1);
}

TEST_F(EntryAccessibleTest, PlacesAreTheButtonsOnAScaledWindow) {
  // A 3/2 scale multiplies each place by 1.5: entry 5's 200, 110, 300, 140 becomes 300, 165, 450,
  // 210, and hit testing uses the scaled places.
  TLauncherWindow& form = Open(TScale{3, 2});
  AccessibleTree& tree = Tree(form);
  ASSERT_EQ(tree.ChildCount(), 4);
  EXPECT_EQ(tree.Child(0).Place, (TRect{15, 15, 165, 60}));
  EXPECT_EQ(tree.Child(3).Place, (TRect{300, 165, 450, 210}));
  EXPECT_EQ(tree.ChildAt({440, 200}), 3);
}

TEST_F(EntryAccessibleTest, FocusedAndHotFollowTheKeyboardAndTheMouse) {
  TLauncherWindow& form = Open();
  AccessibleTree& tree = Tree(form);
  EXPECT_EQ(tree.FocusedChild(), 0);
  EXPECT_TRUE(tree.Child(0).Focused);
  platform.PressKey(Keys::VK_TAB);
  platform.PressKey(Keys::VK_TAB);
  application->ProcessMessages();
  // Past the hidden entry: the third child is the fourth entry.
  EXPECT_EQ(tree.FocusedChild(), 2);
  EXPECT_FALSE(tree.Child(0).Focused);
  EXPECT_TRUE(tree.Child(2).Focused);
  EXPECT_EQ(platform.FocusMoves().back().Child, 3);  // the hook speaks in entries

  // Client point 250, 120 lies over entry 5, which is child 3: that child becomes hot while the
  // focus stays on child 2.
  platform.MoveMouse(ClientToScreen(platform, form.Handle(), TPoint{250, 120}));
  application->ProcessMessages();
  EXPECT_TRUE(tree.Child(3).Hot);
  EXPECT_FALSE(tree.Child(2).Hot);
  EXPECT_TRUE(tree.Child(2).Focused);
}

TEST_F(EntryAccessibleTest, TheDefaultActionComesThroughTheLoopAndClicksLikeEnter) {
  TLauncherWindow& form = Open();
  Tree(form);
  // Child 3 is entry 5, whose file is e6.txt. The action is queued and runs only on
  // ProcessMessages, and it moves the keyboard focus to that entry.
  platform.RequestAccessibleAction(form.Handle(), 3);
  EXPECT_TRUE(Launched().empty());  // nothing inside the reader's call
  application->ProcessMessages();
  EXPECT_EQ(Launched(), (std::vector<std::string>{"e6.txt"}));
  EXPECT_EQ(form.EntryFocus().Focused(), 5);
  // A child that is not there does nothing.
  platform.RequestAccessibleAction(form.Handle(), 4);
  platform.RequestAccessibleAction(form.Handle(), -1);
  application->ProcessMessages();
  EXPECT_EQ(Launched().size(), 1u);
}

TEST_F(EntryAccessibleTest, TheDemoReadsAsFivePushButtonsWithTheirKeys) {
#ifndef AUTORUN_DEMO_RUN
  GTEST_SKIP() << "this build makes no demo folder";
#else
  // This is built only when the build defines the demo folder; the form is read right after
  // CreateForm, without Show.
  application = std::make_unique<TApplication>();
  TLauncherWindow* form =
      application->CreateForm<TLauncherWindow>(std::string(AUTORUN_DEMO_RUN) + "/menu.sfa");
  AccessibleTree& tree = Tree(*form);
  std::vector<std::string> heard;
  for (int child = 0; child < tree.ChildCount(); ++child) {
    const AccessibleElement element = tree.Child(child);
    EXPECT_EQ(element.Role, AccessibleRole::PushButton);
    heard.push_back(element.Name + " (" + element.Shortcut + ")");
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Greet me (Alt+G)", "Read me (Alt+R)",
                                             "Open the files folder (Alt+F)",
                                             "How this menu is made (Alt+H)", "Exit (Alt+X)"}));
#endif
}

// The fixture's link keeps the accessible object alive after application.reset() destroys the
// window. Its tree is then null, and the platform no longer maps the old handle.
TEST_F(EntryAccessibleTest, AReaderHoldingTheWindowAfterItIsGoneFindsNoTree) {
  TLauncherWindow& form = Open();
  Tree(form);
  const WindowId handle = form.Handle();
  application.reset();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Tree(), nullptr);
  EXPECT_EQ(platform.AccessibleOf(handle), nullptr);
}

}  // namespace
