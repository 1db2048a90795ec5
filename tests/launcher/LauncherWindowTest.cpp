// The launcher's window on the headless platform: layout from the menu, titles, icon, the
// stored layout's defaults and scaling, start-up failures, and the click that launches.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageForm.h"
#include "app/ProgramEntry.h"
#include "base/Exception.h"
#include "controls/HintWindow.h"
#include "graphics/Font.h"
#include "launcher/LauncherWindow.h"
#include "platform/CodePage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "profile/Paths.h"
#include "support/ScopedProcess.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

// A 1 x 1 icon of 32 bits per pixel.
std::string TinyIcon() {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(0, 2), put(1, 2), put(1, 2);                                    // header
  put(1, 1), put(1, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2);  // entry
  put(48, 4), put(22, 4);
  put(40, 4), put(1, 4), put(2, 4), put(1, 2), put(32, 2), put(0, 4), put(8, 4);
  put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  put(0xFF2040C0, 4);  // the pixel
  put(0, 4);           // the mask row
  return bytes;
}

constexpr FrameExtents Frame{4, 23, 4, 4};

class LauncherWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.SetMonitors({TRect{0, 0, 1280, 1024}});
    platform.SetDefaultFrame(Frame, Frame);
    platform.SetCursorPos(TPoint{-1000, -1000});
    platform.SetExecutablePath((dir.Path() / "autorun").string());
    SetScreenPixelsPerInch(96);
    dir.Write("back.bmp", SolidBitmap(640, 480, 0x336699));
    startDir = std::filesystem::current_path();
  }
  void TearDown() override {
    application.reset();
    std::filesystem::current_path(startDir);
  }

  void WriteMenu(const std::string& text) { dir.Write("menu.sfa", text); }

  TLauncherWindow* Create() {
    application = std::make_unique<TApplication>();
    return application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
  }

  std::vector<TSkinSpeedButton*> Buttons(TLauncherWindow& form) {
    std::vector<TSkinSpeedButton*> buttons{form.TemplateButton};
    for (int i = 0; i < form.TemplateButton->ComponentCount(); ++i)
      buttons.push_back(dynamic_cast<TSkinSpeedButton*>(form.TemplateButton->Components(i)));
    return buttons;
  }

  void Click(TLauncherWindow& form, TControl& button) {
    form.Show();
    application->ProcessMessages();
    const TPoint client = {button.Left() + button.Width() / 2, button.Top() + button.Height() / 2};
    platform.Click(ClientToScreen(platform, form.Handle(), client));
    application->ProcessMessages();
    application->ProcessMessages();
  }

  TempDir dir;
  HeadlessPlatform platform;
  ScopedProcess process{platform};
  std::unique_ptr<TApplication> application;
  std::filesystem::path startDir;
};

const char ThreeEntries[] =
    "[Main]\nAppName=Window Caption\nAppTaskName=Task Title\nBackground=back.bmp\nProgCount=3\n"
    "[Prog_1]\nX=10\nY=20\nWidth=200\nHeight=30\nButtonText=&First\n"
    "FontInfo=DejaVu Sans,12,B,0,clRed,0\nHighlightColor=clLime\nTopContourColor=clNavy\n"
    "BottomContourColor=clMaroon\n"
    "[Prog_2]\nX=10\nY=60\nWidth=200\nHeight=30\nButtonText=Second\n"
    "[Prog_3]\nX=300\nY=100\nWidth=0\nHeight=0\nButtonText=Third\n";

TEST_F(LauncherWindowTest, OuterSizeIsThePictureSizeAndTheClientIsSmaller) {
  WriteMenu(ThreeEntries);
  TLauncherWindow* form = Create();
  EXPECT_EQ(form->Width(), 640);
  EXPECT_EQ(form->Height(), 480);
  const TRect client = form->ClientRect();
  EXPECT_EQ(client.Right - client.Left, 640 - Frame.Left - Frame.Right);
  EXPECT_EQ(client.Bottom - client.Top, 480 - Frame.Top - Frame.Bottom);
  EXPECT_EQ(form->FacePanel->Width(), client.Right - client.Left);
  EXPECT_EQ(form->FacePanel->Height(), client.Bottom - client.Top);
}

// A window manager frames the window only once it is shown; the outer size stays the
// picture's whatever the picture's size, the stored client size's included.
TEST_F(LauncherWindowTest, OuterSizeStaysThePictureSizeWhenTheFrameComesLater) {
  const TPoint pictures[] = {{640, 480}, {320, 240}, {328, 267}, {100, 80}};
  for (const TPoint picture : pictures) {
    SCOPED_TRACE(std::to_string(picture.X) + "x" + std::to_string(picture.Y));
    platform.SetDefaultFrame({}, Frame);
    dir.Write("back.bmp", SolidBitmap(picture.X, picture.Y, 0x336699));
    WriteMenu(ThreeEntries);
    TLauncherWindow* form = Create();
    form->Show();
    platform.FrameWindow(form->Handle(), Frame);
    application->ProcessMessages();
    EXPECT_EQ(form->Width(), picture.X);
    EXPECT_EQ(form->Height(), picture.Y);
    EXPECT_EQ(form->ClientRect().Width(), picture.X - Frame.Left - Frame.Right);
    EXPECT_EQ(form->ClientRect().Height(), picture.Y - Frame.Top - Frame.Bottom);
  }
}

// Making a window is a round trip to the window system (on Windows one of the costliest steps
// of starting): the menu's window, a notice and a hint window are each made once.
TEST_F(LauncherWindowTest, EachWindowIsMadeOnce) {
  WriteMenu(ThreeEntries);
  application = std::make_unique<TApplication>();
  int made = platform.WindowsMade();
  TLauncherWindow* form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
  EXPECT_EQ(platform.WindowsMade() - made, 1);
  made = platform.WindowsMade();
  new TMessageForm(form);
  EXPECT_EQ(platform.WindowsMade() - made, 1);
  made = platform.WindowsMade();
  new TSkinHintWindow(form);
  EXPECT_EQ(platform.WindowsMade() - made, 1);
}

TEST_F(LauncherWindowTest, OneButtonPerEntryInOrderWithItsTagAndPlace) {
  WriteMenu(ThreeEntries);
  TLauncherWindow* form = Create();
  const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
  ASSERT_EQ(buttons.size(), 3u);
  const TRect expected[] = {{10, 20, 210, 50}, {10, 60, 210, 90}, {300, 100, 300, 100}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(buttons[i], nullptr);
    EXPECT_EQ(buttons[i]->Tag(), i);
    EXPECT_EQ(buttons[i]->Parent(), form->FacePanel);
    EXPECT_EQ(buttons[i]->Style(), ubsExplorer);
    EXPECT_TRUE(buttons[i]->EnterColorChange());
    EXPECT_EQ(buttons[i]->FontFX().Style(), tdSunkenShadow);
    EXPECT_EQ(
        Bounds(buttons[i]->Left(), buttons[i]->Top(), buttons[i]->Width(), buttons[i]->Height()),
        expected[i]);
  }
  EXPECT_EQ(buttons[0]->Caption(), "&First");
  EXPECT_EQ(buttons[0]->Font().Name(), "DejaVu Sans");
  EXPECT_EQ(buttons[0]->Font().Color(), clRed);
  EXPECT_EQ(buttons[0]->EnterColor(), clLime);
  EXPECT_EQ(buttons[0]->FontFX().LightColor(), clNavy);
  EXPECT_EQ(buttons[0]->FontFX().ShadowColor(), clMaroon);
  EXPECT_EQ(buttons[2]->Caption(), "Third");
}

TEST_F(LauncherWindowTest, TitlesComeFromTheMenu) {
  WriteMenu(ThreeEntries);
  TLauncherWindow* form = Create();
  EXPECT_EQ(application->AppTitle(), "Task Title");
  EXPECT_EQ(form->Caption(), "Window Caption");
  EXPECT_EQ(platform.State(form->Handle()).Caption, "Window Caption");
}

TEST_F(LauncherWindowTest, WithoutEntriesTheTemplateKeepsItsStoredLayout) {
  WriteMenu("[Main]\nBackground=back.bmp\nProgCount=0\n");
  TLauncherWindow* form = Create();
  EXPECT_EQ(form->TemplateButton->Left(), 7);
  EXPECT_EQ(form->TemplateButton->Top(), 6);
  EXPECT_EQ(form->TemplateButton->Width(), 233);
  EXPECT_EQ(form->TemplateButton->Height(), 24);
  EXPECT_EQ(form->TemplateButton->Caption(), "");
  EXPECT_EQ(form->TemplateButton->Font().Name(), "Times New Roman");
  EXPECT_EQ(form->TemplateButton->Font().Height(), -19);
  EXPECT_EQ(form->TemplateButton->EnterColor(), clLime);
  EXPECT_EQ(form->TemplateButton->ComponentCount(), 0);
  EXPECT_EQ(form->Font().Height(), -11);
}

// Below 144 pixels per inch; from there on the whole window is scaled instead.
TEST_F(LauncherWindowTest, OnADenserScreenTheStoredLayoutGrowsWithItsText) {
  WriteMenu("[Main]\nBackground=back.bmp\nProgCount=0\n");
  platform.SetPixelsPerInch(120);
  TLauncherWindow* form = Create();
  EXPECT_EQ(form->Font().Height(), -14);
  EXPECT_GT(form->TemplateButton->Width(), 233);
  EXPECT_GT(form->TemplateButton->Height(), 24);
  EXPECT_LT(form->TemplateButton->Font().Height(), -19);
}

TEST_F(LauncherWindowTest, PositionsAndSizesAtTheLimitsAreClamped) {
  WriteMenu(
      "[Main]\nBackground=back.bmp\nProgCount=2\n"
      "[Prog_1]\nX=-2147483648\nY=-2147483648\nWidth=2147483647\nHeight=2147483647\n"
      "[Prog_2]\nX=2147483647\nY=0\nWidth=-2147483648\nHeight=10\n");
  TLauncherWindow* form = Create();
  const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
  EXPECT_EQ(buttons[0]->Left(), -MaxButtonCoordinate);
  EXPECT_EQ(buttons[0]->Width(), MaxButtonCoordinate);
  EXPECT_EQ(buttons[1]->Left(), MaxButtonCoordinate);
  EXPECT_EQ(buttons[1]->Width(), 0);
  form->Show();
  application->ProcessMessages();
}

// The error names the path as the menu composed it, never a name found for it on the way.
TEST_F(LauncherWindowTest, ABackgroundThatCannotBeOpenedFailsWithThePathAsComposed) {
  std::filesystem::create_directory(dir.Path() / "img");
  for (const char* background : {"nothere.bmp", "IMG", "gone\\..\\IMG", "IMG\\"}) {
    SCOPED_TRACE(background);
    WriteMenu(std::string("[Main]\nBackground=") + background + "\n");
    try {
      Create();
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Cannot open file " + NormalDir(dir.Path().string()) + background);
    }
    EXPECT_EQ(application->MainForm(), nullptr);
  }
}

TEST_F(LauncherWindowTest, AnEmptyBackgroundFileGivesAnEmptyPicture) {
  dir.Write("empty.bmp", "");
  WriteMenu("[Main]\nBackground=empty.bmp\nProgCount=0\n");
  TLauncherWindow* form = Create();
  EXPECT_EQ(form->Pictures->Count(), 1);
  form->Show();
  application->ProcessMessages();
}

TEST_F(LauncherWindowTest, FilesAreFoundWithoutRegardToCase) {
  dir.Write("MENU.SFA", "[Main]\nAppName=Upper\nBackground=BACK.BMP\nProgCount=0\n");
  TLauncherWindow* form = Create();
  EXPECT_EQ(form->Caption(), "Upper");
  EXPECT_EQ(form->Width(), 640);
}

// Names in an 8-bit menu are bytes of the system code page; the file system's are UTF-8.
// Case is folded for every script, and "name\.." goes by the text alone, as on Windows.
TEST_F(LauncherWindowTest, MenuPathsFindTheirFilesAsOnWindows) {
  struct TCase {
    int SystemCodePage;
    std::string Menu;  // the bytes after "Background="; a UTF-8 menu starts with its mark
    std::string File;  // the name on disk, UTF-8
  } cases[] = {
#ifdef _WIN32
      // Windows reads names in its own code page (which a test cannot change) and folds the
      // case of every letter itself; Wine folds only ASCII letters, so these name the file in
      // its own case.
      {1252, "\xE4rger.bmp", "\xC3\xA4rger.bmp"},                  // ärger.bmp
      {1252, "\xEF\xBB\xBF\xC3\xA4rger.bmp", "\xC3\xA4rger.bmp"},  // in a UTF-8 menu
#else
      {1251, "\xF4\xEE\xED.bmp", "\xD1\x84\xD0\xBE\xD0\xBD.bmp"},  // фон.bmp
      {1251, "\xD4\xCE\xCD.BMP", "\xD1\x84\xD0\xBE\xD0\xBD.bmp"},  // ФОН.BMP
      {1253, "\xF9.bmp", "\xCE\xA9.BMP"},                          // ω.bmp, Ω.BMP
      {1252, "\xE4rger.bmp", "\xC3\x84RGER.BMP"},                  // ärger.bmp, ÄRGER.BMP
      {1252, "\xEF\xBB\xBF\xC3\xA4rger.bmp", "\xC3\x84RGER.BMP"},  // in a UTF-8 menu
#endif
      {1252, "gone\\..\\pic.bmp", "pic.bmp"},  // no folder "gone"
      {1252, "sub\\.\\..\\sub\\PIC.BMP", "sub/pic.bmp"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Menu);
    SetSystemCodePage(c.SystemCodePage);
    const TempDir files;
    platform.SetExecutablePath((files.Path() / "autorun").string());
    // Named by its characters, which on Windows are not the bytes of the process's code page.
    const std::filesystem::path file = files.Path() / std::u8string(c.File.begin(), c.File.end());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << SolidBitmap(200, 100, 0x336699);
    const bool utf8 = c.Menu.starts_with("\xEF\xBB\xBF");
    files.Write("menu.sfa", (utf8 ? "\xEF\xBB\xBF[Main]\nBackground=" + c.Menu.substr(3)
                                  : "[Main]\nBackground=" + c.Menu) +
                                "\nProgCount=0\n");
    TLauncherWindow* form = Create();
    EXPECT_EQ(form->Width(), 200);
    application.reset();
    SetTextIsUtf8(false);
  }
}

TEST_F(LauncherWindowTest, TheMenuIconBecomesTheApplicationAndWindowIcon) {
  dir.Write("tiny.ico", TinyIcon());
  WriteMenu("[Main]\nBackground=back.bmp\nIcon=tiny.ico\nProgCount=0\n");
  TLauncherWindow* form = Create();
  IconPixels appIcon = IconToPixels(application->AppIcon());
  ASSERT_EQ(appIcon.Width, 1);
  EXPECT_EQ(appIcon.Argb.at(0), 0xFF2040C0u);
  EXPECT_EQ(IconToPixels(form->Icon()).Argb, appIcon.Argb);
}

TEST_F(LauncherWindowTest, ABadIconFailsAfterTheTitleIsSet) {
  dir.Write("bad.ico", "not an icon");
  WriteMenu("[Main]\nAppTaskName=Task\nBackground=back.bmp\nIcon=bad.ico\n");
  EXPECT_THROW(Create(), Exception);
  EXPECT_EQ(application->AppTitle(), "Task");
}

// Icons whose header passes but whose image cannot be made: the failure surfaces while the
// window is built, the error box shows once with the menu's title, and the program ends well.
TEST(LauncherProgramEntry, AnIconThatCannotBeMadeIsReportedOnceAndExitsWithZero) {
  const std::string twoZeros(2, '\0');
  const std::string pngHeader =
      "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06", 18) +
      "\0\0\0\0\0\0\0";
  const std::string entry16 = std::string("\x10\x10\0\0\x01\0\x20\0", 8);
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"no images", std::string("\0\0\x01\0\0\0", 6)},
      {"image past the end",
       std::string("\0\0\x01\0\x01\0", 6) + entry16 + std::string("\x28\0\0\0\x40\x42\x0f\0", 8)},
      {"PNG too large to make", std::string("\0\0\x01\0\x01\0", 6) + entry16 +
                                    std::string("\x28\0\0\0\x16\0\0\0", 8) + pngHeader},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("back.bmp", SolidBitmap(64, 48, 0x010203));
    dir.Write("bad.ico", c.Bytes);
    dir.Write("menu.sfa", "[Main]\nAppTaskName=Task\nBackground=back.bmp\nIcon=bad.ico\n");
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    auto open = [&] {
      auto platform = std::make_unique<HeadlessPlatform>();
      platform->SetMonitors({TRect{0, 0, 1280, 1024}});
      platform->SetExecutablePath((dir.Path() / "autorun").string());
      platform->AddScript([&](HeadlessPlatform& p) {
        for (TForm* form : TForm::Forms()) {
          auto* box = dynamic_cast<TMessageForm*>(form);
          if (!box || !box->Visible()) continue;
          captions.push_back(box->Caption());
          texts.push_back(box->Message()->Caption());
        }
        p.PressKey(Keys::VK_RETURN, '\r');
      });
      return platform;
    };
    testing::internal::CaptureStderr();
    const int status = RunProgram(
        open, [](TApplication& app) { app.CreateForm<TLauncherWindow>(MenuBesideExecutable()); });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << c.Name;
    EXPECT_EQ(captions, std::vector<std::string>{"Task"}) << c.Name;
    EXPECT_EQ(texts, std::vector<std::string>{"Out of system resources."}) << c.Name;
  }
}

TEST_F(LauncherWindowTest, AUtf8MenuMakesTheProcessTextUtf8) {
  WriteMenu("\xEF\xBB\xBF[Main]\nAppName=Caf\xC3\xA9\nBackground=back.bmp\nProgCount=0\n");
  TLauncherWindow* form = Create();
  EXPECT_TRUE(TextIsUtf8());
  EXPECT_EQ(form->Caption(), "Caf\xC3\xA9");
}

// A typed character clicks the button whose accelerator is the same letter in either case,
// in a UTF-8 menu and in an 8-bit one whose caption is in its font's code page.
TEST_F(LauncherWindowTest, TypedCharactersClickButtonsByTheirAcceleratorLetter) {
  const char* utf8 = "\xEF\xBB\xBF";
  const char* apply = "&Apply";
  const char* fileUtf8 = "&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB";  // &Файл
  const char* file1251 = "&\xD4\xE0\xE9\xEB";
  const char* angerUtf8 = "&\xC3\xA4rger";  // &ärger
  struct TCase {
    const char* Bom;
    const char* Caption;
    char32_t Typed;
    bool Clicks;
  } cases[] = {
      {utf8, apply, U'a', true},          {utf8, apply, U'\u0441', false},
      {utf8, fileUtf8, U'\u0444', true},  {utf8, fileUtf8, U'\u0424', true},
      {utf8, fileUtf8, U'\u0445', false}, {utf8, angerUtf8, U'\u00C4', true},
      {"", file1251, U'\u0444', true},    {"", file1251, U'\u0424', true},
      {"", apply, U'\u0441', false},      {"", apply, U'A', true},
  };
  // A desktop that reports its own failures: the click goes straight to it and ends the run.
  platform.SetShellReportsOpenFailures(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " typed code point " + std::to_string(c.Typed));
    WriteMenu(std::string(c.Bom) +
              "[Main]\nBackground=back.bmp\nProgCount=1\n[Prog_1]\nX=10\n"
              "Y=10\nWidth=100\nHeight=20\nFontInfo=DejaVu Sans,12,,0,clRed,204\nButtonText=" +
              c.Caption + "\nExePath=missing.sh\n");
    TLauncherWindow* form = Create();
    form->Show();
    application->ProcessMessages();
    platform.PressKey(0, c.Typed);
    application->ProcessMessages();
    EXPECT_EQ(application->Terminated(), c.Clicks);
    application.reset();
    SetTextIsUtf8(false);
  }
}

// A click makes the file's directory current and hands the desktop the file as the menu
// composes it, its parameters and that directory.
TEST_F(LauncherWindowTest, AClickHandsTheFileItsParametersAndItsDirectoryToTheDesktop) {
  dir.Write("sub/run.sh", "");
  dir.Write("sub/tool.sh", "");
  WriteMenu(
      "[Main]\nBackground=back.bmp\nProgCount=2\n"
      "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=20\nExePath=sub\\run.sh\n"
      "ExeCommandLine=--name \"a b\"\n"
      "[Prog_2]\nX=10\nY=40\nWidth=100\nHeight=20\nExePath=sub/tool.sh\n"
      "TerminateAfterStart=0\n");
  TLauncherWindow* form = Create();
  const std::string menuDir = form->Dir();
  const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
  Click(*form, *buttons[1]);
  using Request = HeadlessPlatform::ShellRequest;
  ASSERT_EQ(platform.ShellRequests().size(), 1u);
  // "/" separates folders on Windows too: its file calls take it as "\\".
  const std::string toolDir = menuDir + "sub/";
  EXPECT_EQ(platform.ShellRequests()[0], (Request{menuDir + "sub/tool.sh", "", toolDir}));
  EXPECT_EQ(platform.CurrentDirRequests(), std::vector<std::string>{toolDir});
  EXPECT_FALSE(application->Terminated());
  Click(*form, *buttons[0]);
  ASSERT_EQ(platform.ShellRequests().size(), 2u);
  EXPECT_EQ(platform.ShellRequests()[1],
            (Request{menuDir + "sub\\run.sh", "--name \"a b\"", menuDir + "sub\\"}));
  EXPECT_EQ(platform.CurrentDirRequests().back(), menuDir + "sub\\");
  EXPECT_TRUE(application->Terminated());
  EXPECT_TRUE(platform.ErrorBoxes().empty());
}

// The system's termination request arrives while the pre-run notice is open: the notice
// closes and the pending launch and the notice after it never happen.
TEST_F(LauncherWindowTest, ATerminationRequestDuringThePreRunNoticeCancelsTheLaunch) {
  WriteMenu(
      "[Main]\nBackground=back.bmp\nProgCount=1\n"
      "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=20\nExePath=sub/missing.sh\n"
      "PreRunMessage=Before\nAfterRunMessage=After\nTerminateAfterStart=0\n");
  TLauncherWindow* form = Create();
  const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
  // The first wait for input is the notice's.
  platform.AddScript([](HeadlessPlatform& p) { p.RequestTermination(); });
  Click(*form, *buttons[0]);
  EXPECT_TRUE(application->Terminated());
  EXPECT_TRUE(platform.CurrentDirRequests().empty());
  EXPECT_TRUE(platform.ShellRequests().empty());
  EXPECT_EQ(TForm::Forms().size(), 1u);
}

// Where the desktop would refuse an open without a word, a notice captioned like the others
// says why in place of the launch; the notice after it runs as the entry says, and the menu
// stays open. Where the
// desktop speaks for itself (Windows), it gets the request.
TEST_F(LauncherWindowTest, AnOpenTheDesktopWouldRefuseSilentlyGivesANoticeInstead) {
  dir.Write("setup.exe", "MZ");
  dir.Write("install.MSI", "");
  dir.Write("tools/setup.sh", "");
  dir.Write("folder.exe/file", "");
  struct Row {
    const char* Name;
    const char* ExePath;
    bool ShellReports;
    const char* Handler;  // an extension the desktop has a program for
    const char* Notice;   // the file in it relative to the menu's folder; null: launched
    bool WindowsProgram;
  };
  const Row rows[] = {
      {"a missing file", "tools/none.sh", false, "", "tools/none.sh", false},
      {"a missing Windows program", "none.exe", false, "", "none.exe", false},
      {"a Windows program without a handler", "setup.exe", false, ".sh", "setup.exe", true},
      {"an installer in capitals", "install.MSI", false, "", "install.MSI", true},
      {"a Windows program with a handler", "setup.exe", false, ".EXE", nullptr, false},
      {"a file that is there", "tools/setup.sh", false, "", nullptr, false},
      {"the menu's folder", "", false, "", nullptr, false},
      {"a folder named like a program", "folder.exe", false, "", nullptr, false},
      {"the desktop says itself what is missing", "tools/none.sh", true, "", nullptr, false},
      {"the desktop says itself it has no program", "setup.exe", true, "", nullptr, false},
  };
  for (const Row& row : rows) {
    HeadlessPlatform desktop;
    desktop.SetMonitors({TRect{0, 0, 1280, 1024}});
    desktop.SetExecutablePath((dir.Path() / "autorun").string());
    desktop.SetShellReportsOpenFailures(row.ShellReports);
    if (*row.Handler) desktop.AddOpenHandler(row.Handler);
    CurrentPlatformScope scope(desktop);
    WriteMenu(std::string("[Main]\nAppTaskName=Disc\nBackground=back.bmp\nProgCount=1\n"
                          "[Prog_1]\nWidth=100\nHeight=20\nAfterRunMessage=After\nExePath=") +
              row.ExePath + "\n");
    application = std::make_unique<TApplication>();
    TLauncherWindow* form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
    std::vector<std::pair<std::string, std::string>> notices;  // caption, text
    const auto closeNotice = [&notices](HeadlessPlatform& p) {
      for (TForm* shown : TForm::Forms()) {
        auto* notice = dynamic_cast<TMessageForm*>(shown);
        if (notice && notice->Visible())
          notices.emplace_back(notice->Caption(), notice->Message()->Caption());
      }
      p.PressKey(Keys::VK_RETURN, '\r');
    };
    desktop.AddScript(closeNotice);
    desktop.AddScript(closeNotice);
    form->EntryButtonClick(form->TemplateButton);
    application->ProcessMessages();
    const std::string file = form->Menu().Dir() + row.ExePath;
    std::vector<std::pair<std::string, std::string>> expected;
    if (row.Notice && row.WindowsProgram) {
      expected.emplace_back("Disc", "This entry is a Windows program (" + file +
                                        "), and nothing on this system can start it.");
    } else if (row.Notice) {
      expected.emplace_back("Disc", "The file " + file + " cannot be found.");
    }
    expected.emplace_back("Disc", "After");
    EXPECT_EQ(notices, expected) << row.Name;
    EXPECT_EQ(desktop.ShellRequests().size(), row.Notice ? 0u : 1u) << row.Name;
    // A launch that did not happen keeps the menu open for another entry.
    EXPECT_EQ(application->Terminated(), row.Notice == nullptr) << row.Name;
    application.reset();
  }
}

// What a click does by the entry's ExePath and Action: a link goes to the desktop as written,
// a button may close the menu or only tell, and an open that fails keeps the menu open.
TEST_F(LauncherWindowTest, AClickOpensClosesOrOnlyTellsByTheEntrysAction) {
  dir.Write("run.sh", "");
  struct Row {
    const char* Name;
    const char* Keys;  // after the entry's place
    bool OpensFail;
    bool ShellReports;
    std::vector<std::string> Links;
    std::size_t Launches;
    std::vector<std::string> Notices;
    bool Closes;
  };
  const std::string notOpened = "Nothing on this system could open ";
  const Row rows[] = {
      {"a web link",
       "ExePath=HTTPS://example.org/a?b=1",
       false,
       false,
       {"HTTPS://example.org/a?b=1"},
       0,
       {},
       true},
      {"a mail link that keeps the menu",
       "ExePath=mailto:a@example.org\nTerminateAfterStart=0",
       false,
       false,
       {"mailto:a@example.org"},
       0,
       {},
       false},
      {"a link nothing opens",
       "ExePath=http://example.org",
       true,
       false,
       {"http://example.org"},
       0,
       {notOpened + "http://example.org."},
       false},
      {"a link the shell refuses",
       "ExePath=http://example.org",
       true,
       true,
       {"http://example.org"},
       0,
       {},
       false},
      {"a file that opens", "ExePath=run.sh", false, false, {}, 1, {}, true},
      {"a file the shell refuses", "ExePath=run.sh", true, true, {}, 1, {}, false},
      {"a file nothing opens",
       "ExePath=run.sh",
       true,
       false,
       {},
       1,
       {notOpened + "@run.sh."},
       false},
      {"a path that only looks like a link", "ExePath=http:/run.sh", false, true, {}, 1, {}, true},
      {"close", "Action=close\nPreRunMessage=Bye", false, false, {}, 0, {"Bye"}, true},
      {"close keeps no file",
       "ExePath=run.sh\nAction=Close\nTerminateAfterStart=0",
       false,
       false,
       {},
       0,
       {},
       true},
      {"none only tells",
       "Action=None\nPreRunMessage=About\nAfterRunMessage=Thanks",
       false,
       false,
       {},
       0,
       {"About", "Thanks"},
       false},
      {"an unknown action opens", "ExePath=run.sh\nAction=Start", false, false, {}, 1, {}, true},
  };
  for (const Row& row : rows) {
    HeadlessPlatform desktop;
    desktop.SetMonitors({TRect{0, 0, 1280, 1024}});
    desktop.SetExecutablePath((dir.Path() / "autorun").string());
    desktop.SetShellReportsOpenFailures(row.ShellReports);
    desktop.SetOpensFail(row.OpensFail);
    CurrentPlatformScope scope(desktop);
    WriteMenu(
        std::string("[Main]\nBackground=back.bmp\nProgCount=1\n[Prog_1]\nWidth=100\nHeight=20\n") +
        row.Keys + "\n");
    application = std::make_unique<TApplication>();
    TLauncherWindow* form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
    std::vector<std::string> notices;
    const auto closeNotice = [&notices](HeadlessPlatform& p) {
      for (TForm* shown : TForm::Forms()) {
        auto* notice = dynamic_cast<TMessageForm*>(shown);
        if (notice && notice->Visible()) notices.push_back(notice->Message()->Caption());
      }
      p.PressKey(Keys::VK_RETURN, '\r');
    };
    for (int i = 0; i < 3; ++i) desktop.AddScript(closeNotice);
    form->EntryButtonClick(form->TemplateButton);
    application->ProcessMessages();
    std::vector<std::string> expected;
    for (const std::string& notice : row.Notices) {
      const std::size_t at = notice.find('@');
      expected.push_back(at == std::string::npos
                             ? notice
                             : notice.substr(0, at) + form->Menu().Dir() + notice.substr(at + 1));
    }
    EXPECT_EQ(notices, expected) << row.Name;
    EXPECT_EQ(desktop.OpenedLinks(), row.Links) << row.Name;
    EXPECT_EQ(desktop.ShellRequests().size(), row.Launches) << row.Name;
    EXPECT_EQ(application->Terminated(), row.Closes) << row.Name;
    application.reset();
  }
}

// A button the menu leaves out on this system is not there: not drawn, not hot under the
// mouse, and neither a click nor its letter starts its entry.
TEST_F(LauncherWindowTest, AnEntryHiddenOnThisSystemHasNoButton) {
  dir.Write("a.sh", "");
  dir.Write("b.sh", "");
  WriteMenu(std::string("[Main]\nBackground=back.bmp\nProgCount=2\n"
                        "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=20\nButtonText=&Hidden\n"
                        "ExePath=a.sh\nTerminateAfterStart=0\nVisible") +
            MenuSystemKeySuffix(ThisMenuSystem()) +
            "=0\n"
            "[Prog_2]\nX=10\nY=40\nWidth=100\nHeight=20\nButtonText=&Shown\n"
            "ExePath=b.sh\nTerminateAfterStart=0\n");
  TLauncherWindow* form = Create();
  const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_FALSE(buttons[0]->Visible());
  EXPECT_EQ(buttons[0]->Tag(), 0);
  EXPECT_TRUE(buttons[1]->Visible());
  Click(*form, *buttons[0]);
  platform.PressKey('H', 'h');
  application->ProcessMessages();
  EXPECT_TRUE(platform.ShellRequests().empty());
  // Only the picture where the hidden button would be; the shown one draws its caption.
  const auto drawnOverThePicture = [&](const TRect& area) {
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y) {
      for (int x = area.Left; x < area.Right; ++x)
        count += platform.Pixel(form->Handle(), x, y) != 0x336699 ? 1 : 0;
    }
    return count;
  };
  EXPECT_EQ(drawnOverThePicture(buttons[0]->BoundsRect()), 0);
  EXPECT_GT(drawnOverThePicture(buttons[1]->BoundsRect()), 0);
  Click(*form, *buttons[1]);
  platform.PressKey('S', 's');
  application->ProcessMessages();
  ASSERT_EQ(platform.ShellRequests().size(), 2u);
  EXPECT_EQ(platform.ShellRequests()[0].File, form->Dir() + "b.sh");
  EXPECT_EQ(platform.ShellRequests()[1].File, form->Dir() + "b.sh");
}

// A press takes the mouse: its release comes back wherever the pointer is, so a press dragged
// off the window ends there and clicks nothing, and the next click is a click. A capture the
// system takes away ends the press the same way.
TEST_F(LauncherWindowTest, APressDraggedOffTheWindowOrCancelledEndsWithoutAClick) {
  WriteMenu(
      "[Main]\nBackground=back.bmp\nProgCount=1\n"
      "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=20\nExePath=a.sh\nTerminateAfterStart=0\n");
  dir.Write("a.sh", "");
  TLauncherWindow* form = Create();
  TSkinSpeedButton* button = Buttons(*form)[0];
  form->Show();
  application->ProcessMessages();
  const TPoint center =
      ClientToScreen(platform, form->Handle(), {button->Left() + 50, button->Top() + 10});
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "capture taken by the system" : "released off the window");
    platform.MoveMouse(center);
    platform.PressMouse();
    application->ProcessMessages();
    EXPECT_EQ(button->State(), bsDown);
    EXPECT_EQ(platform.CaptureWindow(), form->Handle());
    if (cancelled) {
      platform.TakeCapture();
      application->ProcessMessages();
      EXPECT_NE(button->State(), bsDown);
      platform.ReleaseMouse();
    } else {
      platform.MoveMouse({2000, 2000});
      platform.ReleaseMouse();
    }
    application->ProcessMessages();
    EXPECT_EQ(platform.CaptureWindow(), NoWindow);
    EXPECT_TRUE(platform.ShellRequests().empty());
    platform.MoveMouse({2000, 2000});
    application->ProcessMessages();
    platform.MoveMouse(center);
    application->ProcessMessages();
    EXPECT_NE(button->State(), bsDown);
  }
  platform.Click(center);
  application->ProcessMessages();
  EXPECT_EQ(platform.ShellRequests().size(), 1u);
}

TEST_F(LauncherWindowTest, AClickWithoutAnEntryDoesNothing) {
  WriteMenu(ThreeEntries);
  TLauncherWindow* form = Create();
  form->TemplateButton->SetTag(99);
  form->EntryButtonClick(form->TemplateButton);
  form->EntryButtonClick(nullptr);
  EXPECT_FALSE(application->Terminated());
}

}  // namespace

#ifndef _WIN32
// The menu folder on the command line (only Linux's launcher is given one): a copy of the launcher
// elsewhere shows the stick's menu, and without the option the menu beside the executable, as ever.
TEST_F(LauncherWindowTest, TheCommandLineNamesOnlyTheMenusFolder) {
  const std::string beside = MenuBesideExecutable();
  struct Row {
    std::vector<std::string> Arguments;
    std::string CurrentDir;
    std::string Menu;
  };
  const Row rows[] = {
      {{}, "/cwd", beside},
      {{"--other", "x", "file.txt"}, "/cwd", beside},
      {{"--menu-folder", "/media/me/My \"Stick\" Меню"},
       "/cwd",
       "/media/me/My \"Stick\" Меню/menu.sfa"},
      {{"--menu-folder", "/media/stick/"}, "/cwd", "/media/stick/menu.sfa"},
      {{"-x", "--menu-folder", "stick; rm -rf ~", "more"}, "/cwd", "/cwd/stick; rm -rf ~/menu.sfa"},
      {{"--menu-folder", "--menu-folder"}, "/cwd", "/cwd/--menu-folder/menu.sfa"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Menu);
    EXPECT_EQ(MenuFileFor(row.Arguments, row.CurrentDir), row.Menu);
  }
  EXPECT_THROW(MenuFileFor({"--menu-folder"}, "/cwd"), Exception);
  EXPECT_THROW(MenuFileFor({"--menu-folder", ""}, "/cwd"), Exception);
}

// Started for another folder's menu, the launcher takes its picture, icon and programs
// from there, and launches in that folder.
TEST_F(LauncherWindowTest, AMenuFolderElsewhereIsWhereItsFilesAndLaunchesAre) {
  TempDir stick;
  stick.Write("back.bmp", SolidBitmap(320, 200, 0x336699));
  stick.Write("art/disc.ico", TinyIcon());
  stick.Write("run.sh", "");
  stick.Write("menu.sfa",
              "[Main]\nBackground=back.bmp\nIcon=art/disc.ico\nProgCount=1\n"
              "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=20\nExePath=run.sh\n");
  application = std::make_unique<TApplication>();
  TLauncherWindow* form = application->CreateForm<TLauncherWindow>(
      MenuFileFor({"--menu-folder", stick.Path().string()}, "/"));
  const std::string stickDir = NormalDir(stick.Path().string());
  EXPECT_EQ(form->Dir(), stickDir);
  EXPECT_EQ(form->Width(), 320);
  EXPECT_EQ(IconToPixels(application->AppIcon()).Argb.at(0), 0xFF2040C0u);
  Click(*form, *Buttons(*form)[0]);
  using Request = HeadlessPlatform::ShellRequest;
  ASSERT_EQ(platform.ShellRequests().size(), 1u);
  EXPECT_EQ(platform.ShellRequests()[0], (Request{stickDir + "run.sh", "", stickDir}));
}
#endif
