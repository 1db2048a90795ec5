/*
 * Tests the application layer. It covers the title taken from the executable name, the full stop
 * added to error text, screen centring, the ways the message loop ends, mouse enter and leave
 * tracking under capture, error dialogs, icons, the taskbar title and window framing. Most tests
 * use the AppTest fixture and queue scripts on the headless platform that act for the user or the
 * system while the application waits. The tests then check the window state that the platform
 * records.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppFixture.h"
#include "base/Messages.h"
#include "support/ScopedProcess.h"

TEST(InitialTitle, FromTheExecutableName) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/media/disc/AUTORUN.EXE", "Autorun"},
      {"/media/disc/setup.exe", "setup"},
      {"/media/disc/Menu.Setup.exe", "Menu"},
      {"/media/disc/my.menu.exe", "my"},
      {"C:\\DISC\\AUTORUN.EXE", "Autorun"},
      {"/media/disc/autorun", "autorun"},
      {"/opt/x.y/RUN", "Run"},
      {"/media/disc/.hidden", ""},
  };
  HeadlessPlatform platform;
  ScopedProcess process(platform);
  SetSystemCodePage(1252);
  for (const Case& c : cases) EXPECT_EQ(InitialTitle(c.path), c.title) << c.path;
}

// The name is read in the code page the system's paths are in (UTF-8) and the title is in
// the text code page.
TEST(InitialTitle, ReadsTheNameAsTheSystemWritesPaths) {
  struct Case {
    int SystemCodePage;
    const char* Path;
    const char* Title;
  } cases[] = {
      {1252, "/media/disc/\xC3\x84PFEL.EXE", "\xC4pfel"},
      {1251, "/media/disc/\xD0\x9C\xD0\x95\xD0\x9D\xD0\xAE.EXE", "\xCC\xE5\xED\xFE"},  // МЕНЮ
  };
  HeadlessPlatform platform;
  ScopedProcess process(platform);
  for (const Case& c : cases) {
    SetSystemCodePage(c.SystemCodePage);
    EXPECT_EQ(InitialTitle(c.Path), c.Title) << c.Path;
  }
}

TEST(ErrorText, FullStopIsAddedAfterAnyByteAboveTheFullStop) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Invalid data", "Invalid data."},
      {"Done!", "Done!"},
      {"Done.", "Done."},
      {"Really?", "Really?."},
      {"(x)", "(x)"},
      {"trailing ", "trailing "},
      {"", ""},
      {"slash/", "slash/."},
      {"dash-", "dash-"},
      {"caf\xE9", "caf\xE9."},
      {"1", "1."},
  };
  for (const Case& c : cases) EXPECT_EQ(AddFullStop(c.text), c.shown) << c.text;
}

TEST(ScreenCentre, CentresAndNeverGoesAboveOrLeftOfTheScreen) {
  struct Case {
    int w, h;
    TPoint expected;
  } cases[] = {
      {200, 100, {412, 334}}, {201, 101, {411, 333}}, {1024, 768, {0, 0}},
      {1500, 900, {0, 0}},    {1025, 10, {0, 379}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCenterPosition({0, 0, 1024, 768}, c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
}

TEST_F(AppTest, TitleComesFromTheExecutableAndIsReadBackCutTo255) {
  // The fixture's process runs as "autorun", which gives the starting title. The setter keeps at
  // most 255 bytes.
  EXPECT_EQ(App->AppTitle(), "autorun");
  App->SetAppTitle("");
  EXPECT_EQ(App->AppTitle(), "");
  App->SetAppTitle(std::string(300, 'x'));
  EXPECT_EQ(App->AppTitle(), std::string(255, 'x'));
}

TEST_F(AppTest, MainFormIsShownCentredWhenTheLoopStarts) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->SetPosition(poScreenCenter);
  App->RequestTerminate();
  App->RunMessageLoop();
  EXPECT_TRUE(App->Terminated());
  // The expected bounds match a 1024 by 768 screen: 412 = (1024 - 200) / 2 and 334 = (768 - 100) /
  // 2. Once the form is placed, its position reads back as poDesigned.
  EXPECT_EQ(Headless.State(form->Handle()).Bounds, (TRect{412, 334, 612, 434}));
  EXPECT_TRUE(Headless.State(form->Handle()).Visible);
  EXPECT_EQ(form->Position(), poDesigned);
}

TEST_F(AppTest, WindowLargerThanTheScreenSitsAtTheTopLeft) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->SetBounds(0, 0, 2000, 900);
  form->SetPosition(poScreenCenter);
  form->Show();
  // The centred position is clamped to (0, 0), and the window keeps its 2000 by 900 size rather
  // than being shrunk to the screen.
  EXPECT_EQ(Headless.State(form->Handle()).Bounds, (TRect{0, 0, 2000, 900}));
}

TEST_F(AppTest, LoopWithoutMainFormReturnsAtOnce) {
  // With no main form, the loop returns without setting Terminated.
  App->RunMessageLoop();
  EXPECT_FALSE(App->Terminated());
}

TEST_F(AppTest, ClosingTheMainWindowEndsTheLoop) {
  auto* form = App->CreateForm<TTestMainForm>();
  Headless.AddScript([form](HeadlessPlatform& p) { p.RequestClose(form->Handle()); });
  App->RunMessageLoop();
  EXPECT_TRUE(App->Terminated());
  // It stays on the screen until the process ends.
  EXPECT_TRUE(Headless.State(form->Handle()).Visible);
}

TEST_F(AppTest, RequestTerminateEndsTheLoopAfterTheHandlerReturns) {
  auto* form = App->CreateForm<TTestMainForm>();
  bool handlerFinished = false;
  form->A->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) {};
  form->A->OnClick = [&](TComponent*) {
    // Inside the handler, Terminated is still false. It becomes true only after the handler
    // returns and the loop checks again.
    App->RequestTerminate();
    EXPECT_FALSE(App->Terminated());
    handlerFinished = true;
  };
  form->A->SetControlStyle(form->A->ControlStyle() | csClickEvents);
  Headless.AddScript([](HeadlessPlatform& p) { p.Click({115, 115}); });
  App->RunMessageLoop();
  EXPECT_TRUE(handlerFinished);
  EXPECT_TRUE(App->Terminated());
}

TEST_F(AppTest, SystemTerminationSetsTerminatedWithoutAQuitMessage) {
  auto* form = App->CreateForm<TTestMainForm>();
  (void)form;
  Headless.AddScript([this](HeadlessPlatform&) { App->SystemTerminate(); });
  Headless.AddScript([](HeadlessPlatform& p) { p.MoveMouse({150, 150}); });
  App->RunMessageLoop();
  EXPECT_TRUE(App->Terminated());
  // The second script's mouse move stays queued, which shows that the loop stopped before it
  // handled any further event.
  EXPECT_EQ(Headless.QueuedEvents(), 1u);
}

TEST_F(AppTest, TheSystemsTerminationRequestEndsTheLoopOnce) {
  App->CreateForm<TTestMainForm>();
  Headless.AddScript([](HeadlessPlatform& p) { p.RequestTermination(); });
  App->RunMessageLoop();
  EXPECT_TRUE(App->Terminated());
  // After the loop, the platform holds no further request, so the single request was taken once.
  EXPECT_FALSE(Headless.TakeTerminationRequest());
}

TEST_F(AppTest, EnterAndLeaveArriveWhenTheQueueHasRunEmpty) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->Show();
  App->ProcessMessages();
  form->Log.clear();
  // Three moves processed in one pass end over probe a. Only the position at the moment the queue
  // runs empty is tracked, so probe b never logs its enter and leave.
  Headless.MoveMouse({115, 115});
  Headless.MoveMouse({155, 115});
  Headless.MoveMouse({115, 115});
  App->ProcessMessages();
  EXPECT_EQ(form->Log, std::vector<std::string>{"a enter"});
  Headless.MoveMouse({155, 115});
  App->ProcessMessages();
  // A point outside the window makes b leave, and nothing enters in its place.
  Headless.MoveMouse({700, 700});
  App->ProcessMessages();
  EXPECT_EQ(form->Log, (std::vector<std::string>{"a enter", "a leave", "b enter", "b leave"}));
}

TEST_F(AppTest, CaptureHidesTrackingFromOtherControlsButNotFromTheHolder) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->Show();
  Headless.MoveMouse({115, 115});
  App->ProcessMessages();
  // Pressing over a gives it capture. Leaving a still logs "a leave" for the holder, but b gets no
  // enter until the release at (155, 115) ends the capture.
  Headless.PressMouse();
  Headless.MoveMouse({155, 115});
  App->ProcessMessages();
  EXPECT_EQ(GetCaptureControl(), form->A);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"a enter", "a down 5,5", "a leave"}));
  Headless.MoveMouse({115, 115});
  App->ProcessMessages();
  EXPECT_EQ(form->Log.back(), "a enter");
  Headless.MoveMouse({155, 115});
  Headless.ReleaseMouse();
  App->ProcessMessages();
  EXPECT_EQ(form->Log.back(), "b enter");
}

TEST_F(AppTest, ADisabledControlStillGetsEnterAndLeave) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->Show();
  form->A->SetEnabled(false);
  Headless.MoveMouse({115, 115});
  App->ProcessMessages();
  EXPECT_EQ(form->Log, std::vector<std::string>{"a enter"});
}

TEST_F(AppTest, LoopErrorsAreReportedByKind) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->Show();
  App->SetAppTitle("Demo Disc");
  std::vector<std::pair<std::string, std::string>> shown;
  // Each script records one dialog's caption and message and then closes the dialog with Return.
  // Two scripts serve three errors because EAbort shows no dialog.
  auto closeDialogs = [&](HeadlessPlatform& p) {
    TMessageForm* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    shown.emplace_back(dialog->Caption(), dialog->Message()->Caption());
    p.PressKey(Keys::VK_RETURN, '\r');
  };
  Headless.AddScript(closeDialogs);
  Headless.AddScript(closeDialogs);
  App->Guarded([] { throw EAbort("quiet"); });
  App->Guarded([] { throw EConvertError("Invalid data"); });
  App->Guarded([] { throw std::runtime_error("boom"); });
  ASSERT_EQ(shown.size(), 2u);
  // A conversion error shows the application title as the caption and the message with a full stop
  // added. Any other exception is shown under SApplicationError, naming its type and the module.
  EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Demo Disc", "Invalid data."}));
  EXPECT_EQ(shown[1].first, Messages::SApplicationError);
  EXPECT_EQ(shown[1].second, "Exception std::runtime_error in module autorun at 00000000.\n");
  EXPECT_TRUE(form->Enabled());
}

TEST_F(AppTest, ErrorInAClickHandlerIsReportedAndTheMenuStaysOpen) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->A->SetControlStyle(form->A->ControlStyle() | csClickEvents);
  form->A->OnClick = [](TComponent*) { throw EInvalidOperation("Nope?"); };
  std::string text;
  Headless.AddScript([](HeadlessPlatform& p) { p.Click({115, 115}); });
  Headless.AddScript([&](HeadlessPlatform& p) {
    text = OpenDialog()->Message()->Caption();
    p.PressKey(Keys::VK_ESCAPE);
  });
  Headless.AddScript([form](HeadlessPlatform& p) { p.RequestClose(form->Handle()); });
  App->RunMessageLoop();
  // '?' is above '.', so the message gains a full stop. The loop keeps running after the dialog,
  // and it is the third script's close that ends it.
  EXPECT_EQ(text, "Nope?.");
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(AppTest, IconIsTheEmbeddedOneUntilChangedAndFormsWithoutTheirOwnFollow) {
  auto* main = App->CreateForm<TTestMainForm>();
  auto* other = App->CreateForm<TTestMainForm>();
  IconPixels initial = Headless.State(main->Handle()).Icon;
  ASSERT_EQ(initial.Width, 32);
  // The main form has no icon of its own, so it shows the application icon. The icon's corner
  // pixel has zero alpha and its centre pixel is opaque white.
  EXPECT_EQ(initial.Argb[0] >> 24, 0u);                // transparent corner
  EXPECT_EQ(initial.Argb[16 * 32 + 16], 0xFFFFFFFFu);  // the white arrow
  other->Icon().LoadFromFile(std::string(getenv("AUTORUN_TEST_DATA")) + "/ico/imagers/smile.ico");
  IconPixels own = Headless.State(other->Handle()).Icon;
  App->AppIcon().LoadFromFile(std::string(getenv("AUTORUN_TEST_DATA")) +
                              "/ico/imagers/bmp-24bpp-mask.ico");
  EXPECT_NE(Headless.State(main->Handle()).Icon.Argb, initial.Argb);
  // The form that loaded its own icon keeps it when the application icon changes.
  EXPECT_EQ(Headless.State(other->Handle()).Icon.Argb, own.Argb);
}

TEST_F(AppTest, MainWindowCarriesTheTaskbarTitleAndDialogsBelongToIt) {
  auto* form = App->CreateForm<TTestMainForm>();
  App->SetAppTitle("Demo Disc");
  WindowId dialogWindow = NoWindow;
  Headless.AddScript([this](HeadlessPlatform&) { App->ShowNotice("Hello"); });
  Headless.AddScript([&](HeadlessPlatform& p) {
    TMessageForm* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialogWindow = dialog->Handle();
    // The notice dialog's window is owned by the main window.
    EXPECT_EQ(p.State(dialogWindow).Owner, form->Handle());
    p.PressKey(Keys::VK_RETURN, '\r');
  });
  Headless.AddScript([form](HeadlessPlatform& p) { p.RequestClose(form->Handle()); });
  App->RunMessageLoop();
  EXPECT_NE(dialogWindow, NoWindow);
  EXPECT_EQ(Headless.State(form->Handle()).TaskbarTitle, "Demo Disc");
  App->SetAppTitle("");
  EXPECT_EQ(Headless.State(form->Handle()).TaskbarTitle, "");
}

// A window manager frames a window only once it is shown: a dialog sized by its client area
// grows by the frame, the main window sized by its outer bounds keeps them.
TEST_F(AppTest, FramingKeepsADialogsClientAndTheMainWindowsOuterSize) {
  // The values are the left, top, right and bottom frame widths. Width grows by 1 + 1, and height
  // grows by 20 + 1.
  const FrameExtents frame{1, 20, 1, 1};
  TForm dialog(nullptr);
  dialog.SetClientWidth(300);
  dialog.SetClientHeight(80);
  TForm outer(nullptr);
  outer.SetBounds(0, 0, 640, 480);
  for (TForm* form : {&dialog, &outer}) {
    Headless.FrameWindow(form->Handle(), frame);
    Event event;
    ASSERT_TRUE(Headless.PeekEvent(event));
    // Each FrameWindow call queues one event, which is peeked and handed straight to the form
    // without a message loop.
    form->HandleEvent(event);
  }
  EXPECT_EQ(dialog.ClientRect(), (TRect{0, 0, 300, 80}));
  EXPECT_EQ(dialog.Width(), 302);
  EXPECT_EQ(dialog.Height(), 101);
  EXPECT_EQ(outer.Width(), 640);
  // The outer size stays at 640 by 480, so the client area shrinks to 640 - 2 by 480 - 21.
  EXPECT_EQ(outer.ClientRect(), (TRect{0, 0, 638, 459}));
}
