#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

struct TGeometry {
  TRect Window;
  TRect Client;
  TRect Label;
  TRect Button;
  std::string Caption;
  std::string Text;
  int TitleBarRoom = 0;  // the caption in the dialog's font made bold, and four button heights
  int ButtonWidth = 0;
};

class NoticeTest : public AppTest {
 protected:
  // Shows a notice and reads its layout while it is open, then closes it with Enter.
  TGeometry ShowAndMeasure(const std::string& text) {
    TGeometry g;
    Headless.AddScript([&](HeadlessPlatform& p) {
      TMessageForm* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      g.Window = Headless.State(dialog->Handle()).Bounds;
      g.Client = dialog->ClientRect();
      g.Label = dialog->Message()->BoundsRect();
      g.Button = dialog->OK()->BoundsRect();
      g.Caption = dialog->Caption();
      g.Text = dialog->Message()->Caption();
      TCanvas canvas;
      canvas.Font().Assign(dialog->Font());
      canvas.Font().SetStyle({fsBold});
      g.TitleBarRoom = canvas.TextWidth(g.Caption) + 4 * dialog->Metrics().ButtonHeight;
      g.ButtonWidth = dialog->Metrics().ButtonWidth;
      p.PressKey(Keys::VK_RETURN, '\r');
    });
    App->ShowNotice(text);
    return g;
  }

  // Shows a notice dialog modally; step closes it.
  TModalResult ShowModalWith(const std::function<void(HeadlessPlatform&, TMessageForm&)>& step) {
    TMessageForm dialog(App.get());
    dialog.Build("Hello", App->AppTitle(), false);
    Headless.AddScript([&](HeadlessPlatform& p) { step(p, dialog); });
    return App->ShowModal(dialog);
  }

  // A screen point inside a control of a form.
  static TPoint ScreenPointOf(const TControl& control) {
    return control.ClientToScreen({control.Width() / 2, control.Height() / 2});
  }
};

}  // namespace

// The test font set pins "MS Sans Serif" at 8 points to a face whose 52 letters give the
// dialog units 6 by 13: margins 12 and 13, spacing 16, buttons 75 by 23.
TEST_F(NoticeTest, ShortTextSitsAtTheLeftMarginAboveACentredButton) {
  App->SetAppTitle("");  // the text alone sizes the notice
  TGeometry g = ShowAndMeasure("Hi");
  EXPECT_EQ(g.Client, (TRect{0, 0, 99, 78}));
  EXPECT_EQ(g.Label, (TRect{12, 13, 22, 26}));
  EXPECT_EQ(g.Button, (TRect{12, 42, 87, 65}));
  EXPECT_EQ(g.Window, (TRect{462, 345, 561, 423}));
}

TEST_F(NoticeTest, LongTextWrapsWithinHalfTheScreen) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "several words ";
  TGeometry g = ShowAndMeasure(text);
  EXPECT_EQ(g.Label, (TRect{12, 13, 513, 91}));
  EXPECT_LE(g.Label.Width(), 512);
  EXPECT_EQ(g.Client, (TRect{0, 0, 525, 143}));
  EXPECT_EQ(g.Button, (TRect{225, 107, 300, 130}));
}

// A word wider than half the screen widens the text up to the screen's room less the margins;
// one wider than that is broken across lines, so the notice stays on the screen.
TEST_F(NoticeTest, AnOverlongWordWidensTheTextUpToTheScreenAndIsBrokenBeyond) {
  TGeometry g = ShowAndMeasure(std::string(60, 'W'));
  EXPECT_EQ(g.Label, (TRect{12, 13, 612, 26}));
  g = ShowAndMeasure("a " + std::string(200, 'W') + " b");
  EXPECT_EQ(g.Label, (TRect{12, 13, 1012, 65}));
  EXPECT_EQ(g.Client, (TRect{0, 0, 1024, 117}));
  EXPECT_EQ(g.Text, "a " + std::string(200, 'W') + " b");
  Headless.SetWorkArea(TRect{0, 0, 824, 700});
  g = ShowAndMeasure(std::string(200, 'W'));
  EXPECT_EQ(g.Label, (TRect{12, 13, 812, 52}));
  EXPECT_EQ(g.Client.Width(), 824);
}

// A short text under a long caption: the title bar has room for the whole caption in bold and
// its buttons (four squares of the buttons' height), the button centred under it; never wider
// than the screen's room. A text wider than that keeps its own width.
TEST_F(NoticeTest, AShortTextStillShowsItsWholeTitle) {
  App->SetAppTitle("The Great Collection of Programs for the Whole Family");
  TGeometry g = ShowAndMeasure("Hi");
  EXPECT_GT(g.TitleBarRoom, 300);
  EXPECT_EQ(g.Client.Width(), g.TitleBarRoom);
  EXPECT_LT(g.Label.Width(), g.Client.Width() / 4);
  EXPECT_EQ(g.Button.Left, (g.Client.Width() - g.ButtonWidth) / 2);
  App->SetAppTitle("Disc");
  g = ShowAndMeasure(std::string(60, 'W'));
  EXPECT_LT(g.TitleBarRoom, g.Label.Width());
  EXPECT_EQ(g.Client.Width(), g.Label.Right + g.Label.Left);
  App->SetAppTitle(std::string(300, 'W'));
  Headless.SetWorkArea(TRect{0, 0, 824, 700});
  EXPECT_EQ(ShowAndMeasure("Hi").Client.Width(), 824);
}

TEST_F(NoticeTest, AmpersandIsAPrefixAndADoubledOneShowsOne) {
  TCanvas canvas;
  canvas.Font().Assign(TFont());
  EXPECT_EQ(ShowAndMeasure("Fish&Chips").Label.Width(), canvas.TextWidth("FishChips"));
  EXPECT_EQ(ShowAndMeasure("Fish&&Chips").Label.Width(), canvas.TextWidth("Fish&Chips"));
}

TEST_F(NoticeTest, TabsAreExpanded) {
  EXPECT_GT(ShowAndMeasure("a\tb").Label.Width(), ShowAndMeasure("ab").Label.Width() + 8);
}

TEST_F(NoticeTest, CaptionIsTheApplicationTitleAtThatMoment) {
  App->SetAppTitle("Demo Disc");
  EXPECT_EQ(ShowAndMeasure("x").Caption, "Demo Disc");
  App->SetAppTitle("");
  EXPECT_EQ(ShowAndMeasure("x").Caption, "");
}

TEST_F(NoticeTest, EveryWayToCloseIt) {
  struct Case {
    const char* how;
    std::function<void(HeadlessPlatform&, TMessageForm&)> close;
    TModalResult result;
  } cases[] = {
      {"Enter", [](HeadlessPlatform& p, TMessageForm&) { p.PressKey(Keys::VK_RETURN, '\r'); },
       mrOk},
      {"Esc", [](HeadlessPlatform& p, TMessageForm&) { p.PressKey(Keys::VK_ESCAPE, 0x1B); }, mrOk},
      {"Space", [](HeadlessPlatform& p, TMessageForm&) { p.PressKey(Keys::VK_SPACE, ' '); }, mrOk},
      {"button", [](HeadlessPlatform& p, TMessageForm& d) { p.Click(ScreenPointOf(*d.OK())); },
       mrOk},
      {"close box", [](HeadlessPlatform& p, TMessageForm& d) { p.RequestClose(d.Handle()); },
       mrCancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowModalWith(c.close), c.result) << c.how;
    EXPECT_EQ(OpenDialog(), nullptr) << c.how;
  }
}

TEST_F(NoticeTest, ButtonHasTheFocusAndLooksPressedWhileHeld) {
  bool focused = false, pressed = false;
  ShowModalWith([&](HeadlessPlatform& p, TMessageForm& d) {
    focused = d.OK()->Focused();
    p.MoveMouse(ScreenPointOf(*d.OK()));
    p.PressMouse();
    p.AddScript([&, &d = d](HeadlessPlatform& p2) {
      pressed = d.OK()->Pressed();
      p2.ReleaseMouse();
    });
  });
  EXPECT_TRUE(focused);
  EXPECT_TRUE(pressed);
}

TEST_F(NoticeTest, MainWindowTakesNoInputMeanwhileAndIsActiveAgainAfter) {
  auto* form = App->CreateForm<TTestMainForm>();
  form->Show();
  App->ProcessMessages();
  bool disabled = false;
  ShowModalWith([&](HeadlessPlatform& p, TMessageForm&) {
    disabled = !form->Enabled() && !Headless.State(form->Handle()).Enabled;
    p.Click(ScreenPointOf(*form->A));
    p.AddScript([](HeadlessPlatform& p2) { p2.PressKey(Keys::VK_RETURN, '\r'); });
  });
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(form->Enabled());
  EXPECT_EQ(Headless.ActiveWindow(), form->Handle());
  EXPECT_EQ(std::count(form->Log.begin(), form->Log.end(), "a down 10,10"), 0);
}

TEST_F(NoticeTest, TerminationEndsItWithResultTwo) {
  EXPECT_EQ(ShowModalWith([this](HeadlessPlatform&, TMessageForm&) { App->RequestTerminate(); }),
            mrCancel);
  EXPECT_TRUE(App->Terminated());
}

// The system names its message font's character set ANSI (0) or default (1) whatever its code
// page: an 8-bit notice is read by the system's code page then; a named one stays.
TEST_F(NoticeTest, ANoticeFontOfTheAnsiCharacterSetReadsTheSystemCodePage) {
  SetSystemCodePage(1251);
  struct Case {
    std::uint8_t Charset;
    int CodePage;
  };
  for (const Case c : {Case{0, 1251}, Case{1, 1251}, Case{238, 1250}}) {
    FontDescription font;
    font.Face = "MS Sans Serif";
    font.Height = -11;
    font.Charset = c.Charset;
    Headless.SetMessageBoxFont(font);
    int codePage = 0;
    Headless.AddScript([&](HeadlessPlatform& p) {
      TMessageForm* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      codePage = FontTextCodePage(dialog->Message()->Font().Charset());
      p.PressKey(Keys::VK_RETURN, '\r');
    });
    App->ShowNotice("\xcf\xf0\xe8\xe2\xe5\xf2");
    EXPECT_EQ(codePage, c.CodePage) << int{c.Charset};
  }
}

TEST_F(NoticeTest, ErrorBoxHasAStopIconBesideTheText) {
  TRect icon, label;
  Headless.AddScript([&](HeadlessPlatform& p) {
    TMessageForm* dialog = OpenDialog();
    icon = dialog->Icon()->BoundsRect();
    label = dialog->Message()->BoundsRect();
    dialog->PaintInvalidated();
    EXPECT_EQ(Headless.Pixel(dialog->Handle(), icon.Left + 16, icon.Top + 4), 0xFF0000u);
    EXPECT_EQ(Headless.Pixel(dialog->Handle(), icon.Left + 16, icon.Top + 16), 0xFFFFFFu);
    p.PressKey(Keys::VK_RETURN, '\r');
  });
  App->ShowErrorReport(Exception("Invalid data"));
  EXPECT_EQ(icon, (TRect{12, 13, 44, 45}));
  EXPECT_EQ(label.Left, 44 + 15);
}

TEST_F(NoticeTest, OnASecondMonitorItIsCentredOnTheActiveWindowsMonitor) {
  Headless.SetMonitors({{0, 0, 1024, 768}, {1024, 0, 2048, 768}});
  App->SetAppTitle("");  // the text alone sizes the notice
  auto* form = App->CreateForm<TTestMainForm>();
  form->SetBounds(1500, 100, 200, 100);
  form->Show();
  App->ProcessMessages();
  EXPECT_EQ(ShowAndMeasure("Hi").Window, (TRect{1486, 345, 1585, 423}));
  form->SetBounds(100, 100, 200, 100);
  EXPECT_EQ(ShowAndMeasure("Hi").Window, (TRect{462, 345, 561, 423}));
}

// A reader hears a notice as a system message box: a dialog named by its title, the message
// as text, the OK button focused; pressing the button through the reader closes the notice.
TEST_F(NoticeTest, AReaderHearsTheTitleTheMessageAndTheFocusedButton) {
  AccessibleLinkPtr held;
  const TModalResult result = ShowModalWith([&](HeadlessPlatform& p, TMessageForm& dialog) {
    held = p.AccessibleOf(dialog.Handle());
    ASSERT_NE(held, nullptr);
    AccessibleTree& tree = *held->Tree();
    EXPECT_EQ(tree.Role(), AccessibleRole::Dialog);
    ASSERT_EQ(tree.ChildCount(), 2);
    const AccessibleElement text = tree.Child(0);
    EXPECT_EQ(text.Role, AccessibleRole::StaticText);
    EXPECT_EQ(text.Name, "Hello");
    EXPECT_EQ(text.Place, dialog.Message()->BoundsRect());
    const AccessibleElement button = tree.Child(1);
    EXPECT_EQ(button.Role, AccessibleRole::PushButton);
    EXPECT_EQ(button.Name, "OK");
    EXPECT_EQ(button.DefaultAction, "Press");
    EXPECT_TRUE(button.Focused);
    EXPECT_EQ(tree.FocusedChild(), 1);
    EXPECT_EQ(tree.ChildAt(dialog.OK()->BoundsRect().TopLeft()), 1);
    p.RequestAccessibleAction(dialog.Handle(), 0);  // text has no action: stays open
    p.RequestAccessibleAction(dialog.Handle(), 1);
  });
  EXPECT_EQ(result, mrOk);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->Tree(), nullptr);  // the dialog is gone; the reader's hold is harmless
}
