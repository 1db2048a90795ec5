/*
 * Drives a TSkinSpeedButton placed on a panel of a test window. The inputs are synthetic mouse
 * messages, CM_ messages, a cursor position and a simulated clock. The checks cover the button
 * state, the click count, the hover watchdog timer and the exact pixels painted into the window.
 * The fixture builds a fresh button for each test, and table tests rebuild it for each row through
 * TearDown and SetUp. A click hook, DuringClick, lets a test look inside or change things while
 * OnClick runs. A separate test pins how AcceleratorOf picks the accelerator from a caption in
 * several code pages.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "controls/CanvasTextDevice.h"
#include "controls/ControlsTestSupport.h"
#include "controls/SpeedButton.h"
#include "platform/CodePage.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;  // clBtnHighlight
constexpr std::uint32_t Grey = 0x808080;   // clBtnShadow and clGrayText
constexpr std::uint32_t RedPixel = 0xFF0000;
constexpr std::uint32_t LimePixel = 0x00FF00;
// The button's top-left in window coordinates. ScreenOf adds only this offset, so client points
// become screen points directly.
constexpr TPoint ButtonAt{7, 6};
constexpr int ButtonWidth = 233;
constexpr int ButtonHeight = 24;

enum class TLook { Idle, Hot, Pressed };

// Looks are compared as names so that a failure prints readable words rather than enum numbers.
const char* LookName(TLook look) {
  switch (look) {
    case TLook::Idle:
      return "idle";
    case TLook::Hot:
      return "hot";
    case TLook::Pressed:
      return "pressed";
  }
  return "?";
}

}  // namespace

// The launcher's button: flat explorer style on the panel's picture, a sunken-shadow caption in
// red, lime while hot or pressed.
class SpeedButtonTest : public TPanelWindowTest {
 public:
  void SetUp() override {
    TPanelWindowTest::SetUp();
    Clicks = 0;
    Keys = 0;
    DuringClick = nullptr;
    // The picture goes onto the panel before the button exists, so the button paints over it from
    // the first paint.
    AddPicture(Picture);
    Button = new TSkinSpeedButton(Window.get());
    Button->SetParent(Panel);
    Button->SetBounds(ButtonAt.X, ButtonAt.Y, ButtonWidth, ButtonHeight);
    Button->Font().SetName("Times New Roman");
    Button->Font().SetHeight(-19);
    Button->Font().SetStyle({fsBold});
    Button->Font().SetColor(clRed);
    Button->SetStyle(ubsExplorer);
    Button->SetEnterColorChange(true);
    Button->SetEnterColor(clLime);
    Button->FontFX().SetStyle(tdSunkenShadow);
    Button->FontFX().SetColor(0, clYellow);
    Button->FontFX().SetColor(1, clNavy);
    Button->SetCaption("&Install the program");
    // Besides counting, the handler checks the sender and runs DuringClick, so tests can inspect
    // or destroy the button while the click is in progress.
    Button->OnClick = [this](TComponent* sender) {
      EXPECT_EQ(sender, Button);
      ++Clicks;
      if (DuringClick) DuringClick();
    };
    // The cursor is parked far from the button so that no test starts out hot.
    Machine.SetCursorPos({500, 500});
    PaintWindow();
  }

  TPoint ScreenOf(TPoint client) const { return {ButtonAt.X + client.X, ButtonAt.Y + client.Y}; }

  // The cursor is moved before the message is sent, so a watchdog that polls the cursor sees the
  // same place as the message. Keys carries the MK_LBUTTON state that Press and Release maintain.
  void Dispatch(std::uint32_t msg, TPoint client) {
    Machine.SetCursorPos(ScreenOf(client));
    Window->DispatchMouse(msg, ScreenOf(client), Keys);
  }
  // Sends enter and leave straight to the button, without any cursor movement.
  void Enter() { Button->Perform(CM_MOUSEENTER); }
  void Leave() { Button->Perform(CM_MOUSELEAVE); }
  void Move(TPoint client) { Dispatch(WM_MOUSEMOVE, client); }
  void Press(TPoint client) {
    Keys |= MK_LBUTTON;
    Dispatch(WM_LBUTTONDOWN, client);
  }
  void Release(TPoint client) {
    Keys &= ~MK_LBUTTON;
    Dispatch(WM_LBUTTONUP, client);
  }
  void CursorAway() { Machine.SetCursorPos({500, 500}); }

  // The frame lines and the caption colour say which look the window shows.
  TLook LookOnScreen() {
    // The four frame lines are sampled mid-way. White top and left with grey bottom and right
    // means hot; the reverse means pressed. Anything else must match the picture on the top and
    // bottom lines and counts as idle.
    const int left = ButtonAt.X, top = ButtonAt.Y;
    const int right = left + ButtonWidth - 1, bottom = top + ButtonHeight - 1;
    const std::uint32_t topLine = WindowPixel(left + 100, top);
    const std::uint32_t bottomLine = WindowPixel(left + 100, bottom);
    const std::uint32_t leftLine = WindowPixel(left, top + 10);
    const std::uint32_t rightLine = WindowPixel(right, top + 10);
    if (topLine == White && leftLine == White && bottomLine == Grey && rightLine == Grey) {
      return TLook::Hot;
    }
    if (topLine == Grey && leftLine == Grey && bottomLine == White && rightLine == White) {
      return TLook::Pressed;
    }
    EXPECT_EQ(topLine, Picture.Pixel(left + 100, top));
    EXPECT_EQ(bottomLine, Picture.Pixel(left + 100, bottom));
    return TLook::Idle;
  }

  // Scans every pixel of the button for one exact colour, so it only tells whether the caption
  // used that colour somewhere.
  bool CaptionShows(std::uint32_t pixel) {
    for (int y = ButtonAt.Y; y < ButtonAt.Y + ButtonHeight; ++y) {
      for (int x = ButtonAt.X; x < ButtonAt.X + ButtonWidth; ++x) {
        if (WindowPixel(x, y) == pixel) return true;
      }
    }
    return false;
  }

  void ExpectLook(TLook look) {
    EXPECT_EQ(LookName(LookOnScreen()), LookName(look));
    // The caption turns lime in both hot and pressed looks, and stays red only when idle.
    const bool hover = look != TLook::Idle;
    EXPECT_EQ(CaptionShows(LimePixel), hover);
    EXPECT_EQ(CaptionShows(RedPixel), !hover);
  }

  Surface Picture = PositionPicture(320, 200);
  TSkinSpeedButton* Button = nullptr;
  std::intptr_t Keys = 0;
  int Clicks = 0;
  std::function<void()> DuringClick;
};

TEST_F(SpeedButtonTest, Defaults) {
  // A button without an owner, used to check its own defaults apart from the fixture's settings.
  TSkinSpeedButton fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 23);
  EXPECT_EQ(fresh.Height(), 22);
  EXPECT_EQ(fresh.Style(), ubsAutoDetect);
  EXPECT_EQ(fresh.EnterColor(), clCaptionText);
  EXPECT_FALSE(fresh.EnterColorChange());
  EXPECT_TRUE(fresh.HoverTracking());
  EXPECT_FALSE(fresh.Transparent());
  EXPECT_EQ(fresh.State(), bsUp);
  EXPECT_EQ(fresh.Color(), clWindow);
  EXPECT_TRUE(fresh.HideHint());
  EXPECT_TRUE(fresh.UseCaption());
  EXPECT_FALSE(fresh.MultiLine());
  EXPECT_EQ(fresh.FontFX().Style(), tdNone);
  EXPECT_EQ(fresh.ButtonLayout().Alignment(), agCenter);
  // Bevel widths per style: explorer 1, auto-detect 2, Win 3.1 3.
  EXPECT_EQ(SkinGetButtonBevel(ubsExplorer), 1);
  EXPECT_EQ(SkinGetButtonBevel(ubsWin31), 3);
  EXPECT_EQ(SkinGetButtonBevel(ubsAutoDetect), 2);
}

TEST_F(SpeedButtonTest, TransitionTable) {
  using TStep = std::function<void(SpeedButtonTest&)>;
  const TPoint in{50, 10};
  // Points in the button's client coordinates: in is over the face, out is 30 pixels left of it.
  const TPoint out{-30, 10};
  struct TRow {
    const char* Name;
    std::vector<TStep> Before;
    TStep Event;
    TSkinButtonState Next;
    TLook Look;
    int Clicks;
    // Whether the hover timer should be running after the event. The test checks it both on the
    // button and in the application's timer pool.
    bool Watchdog;
  } rows[] = {
      {"bsUp, mouse enters", {}, [](auto& t) { t.Enter(); }, bsMouseOver, TLook::Hot, 0, true},
      {"bsUp, first move over it",
       {},
       [&](auto& t) { t.Move(in); },
       bsMouseOver,
       TLook::Hot,
       0,
       true},
      {"bsMouseOver, mouse leaves",
       {[](auto& t) { t.Enter(); }},
       [](auto& t) { t.Leave(); },
       bsUp,
       TLook::Idle,
       0,
       false},
      {"bsMouseOver, watchdog finds the cursor outside",
       {[](auto& t) { t.Enter(); }},
       [](auto& t) {
         // The watchdog polls the cursor, and 100 ticks are enough for one check. The watchdog
         // test further down shows that 90 ticks are not.
         t.CursorAway();
         t.AdvanceClock(100);
       },
       bsUp,
       TLook::Idle,
       0,
       false},
      {"bsMouseOver, left press",
       {[&](auto& t) { t.Move(in); }},
       [&](auto& t) { t.Press(in); },
       bsDown,
       TLook::Pressed,
       0,
       false},
      {"bsUp, left press", {}, [&](auto& t) { t.Press(in); }, bsDown, TLook::Pressed, 0, false},
      {"bsDown, move outside while pressed",
       {[&](auto& t) { t.Press(in); }},
       [&](auto& t) { t.Move(out); },
       bsUp,
       TLook::Idle,
       0,
       false},
      {"bsUp while pressed, move back over it",
       {[&](auto& t) { t.Press(in); }, [&](auto& t) { t.Move(out); }},
       [&](auto& t) { t.Move(in); },
       bsDown,
       TLook::Pressed,
       0,
       false},
      {"bsDown, release over it",
       {[&](auto& t) { t.Press(in); }},
       [&](auto& t) { t.Release(in); },
       bsMouseOver,
       TLook::Hot,
       1,
       true},
      {"bsUp while pressed, release outside",
       {[&](auto& t) { t.Press(in); }, [&](auto& t) { t.Move(out); }},
       [&](auto& t) { t.Release(out); },
       bsUp,
       TLook::Idle,
       0,
       false},
      {"bsMouseOver, disabled",
       {[](auto& t) { t.Enter(); }},
       [](auto& t) {
         t.Button->SetEnabled(false);
         t.PaintWindow();
       },
       bsDisabledUp,
       TLook::Idle,
       0,
       false},
      {"bsDisabledUp, enabled",
       {[](auto& t) { t.Button->SetEnabled(false); }},
       [](auto& t) {
         t.Button->SetEnabled(true);
         t.PaintWindow();
       },
       bsUp,
       TLook::Idle,
       0,
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // The fixture is rebuilt for every row so that no state, timer or paint carries over from the
    // row before.
    TearDown();
    SetUp();
    for (const auto& step : row.Before) step(*this);
    row.Event(*this);
    EXPECT_EQ(Button->State(), row.Next);
    // A disabled caption is drawn in neither red nor lime, so only the frame lines are judged
    // here.
    if (row.Next == bsDisabledUp) {
      EXPECT_EQ(LookName(LookOnScreen()), LookName(row.Look));
    } else {
      ExpectLook(row.Look);
    }
    EXPECT_EQ(Clicks, row.Clicks);
    EXPECT_EQ(Button->HoverTimer() != 0, row.Watchdog);
    EXPECT_EQ(SkinApplication().TimerPool().Running(), row.Watchdog);
  }
}

TEST_F(SpeedButtonTest, HitTestBoundaries) {
  struct TCase {
    const char* Name;
    TPoint Release;
    int Clicks;
  } cases[] = {
      {"last row", {100, ButtonHeight - 1}, 1},
      {"the row below the bottom edge", {100, ButtonHeight}, 1},
      {"two rows below", {100, ButtonHeight + 1}, 0},
      {"last column", {ButtonWidth - 1, 5}, 1},
      {"the column right of the right edge", {ButtonWidth, 5}, 0},
      {"left of the left edge", {-1, 5}, 0},
      {"above the top edge", {100, -1}, 0},
  };
  // The hit test for release is not symmetric. The row just below the bottom edge still clicks,
  // but the column just right of the right edge does not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Press({100, 5});
    Release(c.Release);
    EXPECT_EQ(Clicks, c.Clicks);
  }
  TearDown();
  SetUp();
  Press({100, 5});
  // A release at this column does not click, yet a move there keeps the button down.
  Move({ButtonWidth, ButtonHeight});  // a move there still counts as over the button
  EXPECT_EQ(Button->State(), bsDown);
  ExpectLook(TLook::Pressed);
}

TEST_F(SpeedButtonTest, APressThatStartedOutsideNeverClicks) {
  Press({-5, 5});  // on the panel, which takes the capture
  Release({50, 10});
  EXPECT_EQ(Clicks, 0);
  // A press that started inside still clicks after the cursor leaves and comes back, because the
  // state returns to bsDown on re-entry.
  Press({50, 10});
  Move({-40, 10});
  Move({50, 10});
  Release({50, 10});
  EXPECT_EQ(Clicks, 1);
}

TEST_F(SpeedButtonTest, RightAndMiddlePressesDoNothing) {
  for (auto [down, up] :
       {std::pair{WM_RBUTTONDOWN, WM_RBUTTONUP}, std::pair{WM_MBUTTONDOWN, WM_MBUTTONUP}}) {
    Dispatch(down, {50, 10});
    EXPECT_NE(Button->State(), bsDown);
    Dispatch(up, {50, 10});
  }
  EXPECT_EQ(Clicks, 0);
  Press({50, 10});
  // A right-button release while the left is held neither clicks nor cancels the pending left
  // click.
  Dispatch(WM_RBUTTONUP, {50, 10});
  EXPECT_EQ(Clicks, 0);
  Release({50, 10});
  EXPECT_EQ(Clicks, 1);
}

TEST_F(SpeedButtonTest, ADoubleClickGivesTwoClicks) {
  Press({50, 10});
  Release({50, 10});
  // The double-click message takes the place of the second button-down and is treated as a press,
  // so the next release clicks again.
  Keys |= MK_LBUTTON;
  Dispatch(WM_LBUTTONDBLCLK, {50, 10});
  Release({50, 10});
  EXPECT_EQ(Clicks, 2);
}

TEST_F(SpeedButtonTest, StaysPressedWhileTheClickRunsThenTurnsHot) {
  DuringClick = [this] {
    EXPECT_EQ(Button->State(), bsDown);
    ExpectLook(TLook::Pressed);
    AdvanceClock(300);  // a modal box's loop keeps the timers going
    EXPECT_EQ(Button->State(), bsDown);
  };
  Move({50, 10});
  Press({50, 10});
  Release({50, 10});
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Button->State(), bsMouseOver);
  ExpectLook(TLook::Hot);
}

TEST_F(SpeedButtonTest, AfterAClickWithTheCursorGoneTheWatchdogReturnsItToIdle) {
  DuringClick = [this] { CursorAway(); };
  Press({50, 10});
  Release({50, 10});
  EXPECT_EQ(Button->State(), bsMouseOver);
  // The watchdog runs on a period between 90 and 100 ticks. After it returns the button to idle,
  // it also stops its own timer.
  AdvanceClock(90);
  EXPECT_EQ(Button->State(), bsMouseOver);
  AdvanceClock(10);
  EXPECT_EQ(Button->State(), bsUp);
  ExpectLook(TLook::Idle);
  EXPECT_FALSE(Machine.TimerRunning());
}

TEST_F(SpeedButtonTest, TheWatchdogLeavesAHotButtonUnderTheCursorAlone) {
  Move({50, 10});
  AdvanceClock(500);
  EXPECT_EQ(Button->State(), bsMouseOver);
  // Like the release hit test, the watchdog counts the row just below the button as inside and the
  // column to its right as outside.
  Machine.SetCursorPos(ScreenOf({50, ButtonHeight}));  // the watchdog counts the row below
  AdvanceClock(100);
  EXPECT_EQ(Button->State(), bsMouseOver);
  Machine.SetCursorPos(ScreenOf({ButtonWidth, 10}));
  AdvanceClock(100);
  EXPECT_EQ(Button->State(), bsUp);
}

TEST_F(SpeedButtonTest, Accelerators) {
  struct TCase {
    int Key;
    int Clicks;
  } cases[] = {{'i', 1}, {'I', 1}, {'n', 0}, {'&', 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    TearDown();
    SetUp();
    // The caption "&Install the program" matches 'i' in either case. Neither 'n' nor the ampersand
    // itself matches. The message reports handled only when a click happened.
    std::intptr_t handled = Window->Perform(CM_DIALOGCHAR, c.Key);
    EXPECT_EQ(Clicks, c.Clicks);
    EXPECT_EQ(handled != 0, c.Clicks != 0);
  }
  // The cursor is elsewhere: hot until the watchdog's next check.
  TearDown();
  SetUp();
  Window->Perform(CM_DIALOGCHAR, 'I');
  // The accelerator leaves the button hot while MouseOver stays false, because the cursor is not
  // on it. The next watchdog check then returns it to bsUp.
  EXPECT_EQ(Button->State(), bsMouseOver);
  EXPECT_FALSE(Button->MouseOver());
  ExpectLook(TLook::Hot);
  AdvanceClock(100);
  EXPECT_EQ(Button->State(), bsUp);
}

TEST_F(SpeedButtonTest, AcceleratorKeepsTheMouseOverWhenTheCursorIsOnTheButton) {
  Machine.SetCursorPos(ScreenOf({50, 10}));
  Window->Perform(CM_DIALOGCHAR, 'i');
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Button->MouseOver());
}

TEST(Accelerator, IsTheCharacterAfterTheLastSingleAmpersand) {
  struct TCase {
    const char* Caption;
    int CodePage;
    char32_t Accelerator;
  } cases[] = {{"&Setup", 1252, 'S'},
               {"Set&up", 1252, 'u'},
               {"&a&b", 1252, 'b'},
               {"&&Setup", 1252, 0},
               {"A&&B&c", 1252, 'c'},
               {"&&", 1252, 0},
               {"end&", 1252, 0},
               {"", 1252, 0},
               {"&\xD4\xE0\xE9\xEB", 1251, U'\u0424'},  // Файл in code page 1251
               {"&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB", CP_UTF8, U'\u0424'},  // in UTF-8
               {"x&\xF0\x9F\x98\x80", CP_UTF8, U'\U0001F600'},             // past the 16-bit plane
               {"&\x82\xA0", 932, U'\u3042'}};  // a double-byte character
  // The character after the last lone ampersand is decoded in the given code page to a full code
  // point. A doubled ampersand is literal, and a trailing one gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(AcceleratorOf(c.Caption, c.CodePage), c.Accelerator) << c.Caption;
}

TEST_F(SpeedButtonTest, ADisabledButtonIsNeverHotAndNeverClicks) {
  // While disabled, entering, moving, pressing and accelerators all leave the state at
  // bsDisabledUp and start no timer.
  Button->SetEnabled(false);
  Enter();
  Move({50, 10});
  EXPECT_EQ(Button->State(), bsDisabledUp);
  Press({50, 10});
  Release({50, 10});
  Window->Perform(CM_DIALOGCHAR, 'i');
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Button->State(), bsDisabledUp);
  EXPECT_EQ(Button->HoverTimer(), 0);
}

TEST_F(SpeedButtonTest, DisablingWhilePressedCancelsTheClick) {
  Press({50, 10});
  // Toggling the enabled flag while the button is held drops the press, so the release that
  // follows does not click.
  Button->SetEnabled(false);
  Button->SetEnabled(true);
  Release({50, 10});
  EXPECT_EQ(Clicks, 0);
}

TEST_F(SpeedButtonTest, AnIdleButtonWithoutCaptionIsExactlyThePictureUnderIt) {
  // In explorer style an idle button without a caption paints no face of its own, so every pixel
  // is the panel picture.
  Button->SetCaption("");
  PaintWindow();
  for (int y = 0; y < ButtonHeight; ++y) {
    for (int x = 0; x < ButtonWidth; ++x) {
      ASSERT_EQ(WindowPixel(ButtonAt.X + x, ButtonAt.Y + y),
                Picture.Pixel(ButtonAt.X + x, ButtonAt.Y + y))
          << x << "," << y;
    }
  }
}

// Before its window can show, a button opens the font of its caption, and only then.
TEST_F(SpeedButtonTest, PreparingToPaintOpensTheCaptionFont) {
  struct TCase {
    const char* Caption;
    bool UseCaption;
    bool Opened;
  };
  const TCase cases[] = {{"Run", true, true}, {"", true, false}, {"Run", false, false}};
  // Each case decrements the height first, giving -32, -33 and -34. That way each button asks for
  // a font size that nothing else has opened yet.
  int height = -31;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + (c.UseCaption ? " shown" : " not shown"));
    auto* button = new TSkinSpeedButton(Window.get());
    button->SetParent(Panel);
    button->Font().SetHeight(--height);  // a font no other control has opened
    button->SetCaption(c.Caption);
    button->SetUseCaption(c.UseCaption);
    ASSERT_FALSE(button->Font().Resource().PlatformFontSlot());
    // The font is opened only when there is a non-empty caption and UseCaption is on.
    button->PrepareToPaint();
    EXPECT_EQ(button->Font().Resource().PlatformFontSlot() != nullptr, c.Opened);
  }
}

TEST_F(SpeedButtonTest, FramesUseTheSystemColours) {
  struct TCase {
    std::function<void(SpeedButtonTest&)> Event;
    std::uint32_t TopLeft;
    std::uint32_t BottomRight;
  } cases[] = {{[](auto& t) { t.Enter(); }, White, Grey},
               {[](auto& t) {
                  t.Press({50, 10});
                },
                Grey, White}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    Button->SetCaption("");  // a caption may reach the frame lines
    c.Event(*this);
    const int right = ButtonAt.X + ButtonWidth - 1, bottom = ButtonAt.Y + ButtonHeight - 1;
    // The loops stop one pixel short on one end of each line. This leaves out the top-right and
    // bottom-left corners, where the light and dark lines meet.
    for (int x = ButtonAt.X; x < right; ++x) {
      ASSERT_EQ(WindowPixel(x, ButtonAt.Y), c.TopLeft) << x;
      ASSERT_EQ(WindowPixel(x + 1, bottom), c.BottomRight) << x;
    }
    for (int y = ButtonAt.Y; y < bottom; ++y) {
      ASSERT_EQ(WindowPixel(ButtonAt.X, y), c.TopLeft) << y;
      ASSERT_EQ(WindowPixel(right, y + 1), c.BottomRight) << y;
    }
  }
}

namespace {

// One caption drawing pass: the colour it uses and the top-left of its text rectangle.
struct TPass {
  TColor Color;
  TPoint At;  // in the button's client coordinates
};

// The expected button: the picture under it, a frame if any, and the caption passes drawn
// straight with the canvas at the given places.
Surface ExpectedButton(const Surface& picture, TSkinSpeedButton& button,
                       const std::vector<TPass>& passes, int narrowing, unsigned edge) {
  // Builds a button-sized surface from the picture under the button, plus the frame if edge is
  // nonzero. The caption is measured once from an empty extent. Each pass then draws the caption
  // in its own colour, in list order, so later passes cover earlier ones.
  Surface expected(ButtonWidth, ButtonHeight);
  TCanvas canvas(expected);
  canvas.CopyRect({0, 0, ButtonWidth, ButtonHeight}, picture, ButtonAt);
  TRect frame{0, 0, ButtonWidth, ButtonHeight};
  if (edge != 0) canvas.DrawEdge(frame, edge, BF_RECT | BF_ADJUST);
  canvas.Font().Assign(button.Font());
  canvas.Brush().Style = bsClear;
  TRect extent{0, 0, 0, 0};
  canvas.DrawTextEx(button.Caption(), extent, DT_CALCRECT);
  for (const TPass& pass : passes) {
    canvas.Font().SetColor(pass.Color);
    // For example, a 159 by 22 extent with narrowing 2 gives a 161 by 26 rectangle.
    TRect r = Bounds(pass.At.X, pass.At.Y, extent.Width() + 4 - narrowing, extent.Height() + 4);
    canvas.DrawTextEx(button.Caption(), r, DT_WORDBREAK | DT_EXPANDTABS);
  }
  return expected;
}

}  // namespace

TEST_F(SpeedButtonTest, CaptionPassesStandWhereTheLayoutPutsThem) {
  Button->SetCaption("Install the program");
  TCanvas measure;
  measure.Font().Assign(Button->Font());
  // These metrics are pinned because the expected positions below are derived from them.
  ASSERT_EQ(measure.TextWidth("Install the program"), 159);
  ASSERT_EQ(measure.TextHeight("Install the program"), 22);
  // Block 163 by 26 in (1, 1, 232, 23): left 1 + (231 - 163) div 2 = 35, top -1; the text
  // rectangle starts one pixel further right and down.
  struct TCase {
    const char* Name;
    std::function<void(SpeedButtonTest&)> Event;
    TPoint Shift;
    TColor Main;
    unsigned Edge;
  } cases[] = {
      {"idle", [](auto&) {}, {0, 0}, clRed, 0},
      {"hot", [](auto& t) { t.Enter(); }, {0, 0}, clLime, BDR_RAISEDINNER},
      {"pressed",
       [](auto& t) {
         t.Press({50, 10});
       },
       {1, 1},
       clLime,
       BDR_SUNKENOUTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Event(*this);
    PaintWindow();
    // The text starts one pixel right of and below the block, which is at 35 and -1, so at 36 and
    // 0. A press shifts everything by one more pixel.
    const int x = 36 + c.Shift.X, y = 0 + c.Shift.Y;
    // The sunken-shadow effect draws navy at the base point, then yellow two pixels further, then
    // the main colour one pixel off, on top of both.
    Surface expected = ExpectedButton(
        Picture, *Button, {{clNavy, {x, y}}, {clYellow, {x + 2, y + 2}}, {c.Main, {x + 1, y + 1}}},
        2, c.Edge);
    for (int py = 0; py < ButtonHeight; ++py) {
      for (int px = 0; px < ButtonWidth; ++px) {
        ASSERT_EQ(WindowPixel(ButtonAt.X + px, ButtonAt.Y + py), expected.Pixel(px, py))
            << px << "," << py;
      }
    }
    // There is no rebuild between cases, so the press and the hover are undone here before the
    // next case.
    Release({50, 10});
    Leave();
  }
}

TEST_F(SpeedButtonTest, ADisabledCaptionIsGreyWithALightCopy) {
  Button->SetCaption("Install the program");
  Button->SetEnabled(false);
  PaintWindow();
  // The disabled caption is a yellow copy one pixel down and right, with grey text at the base
  // point over it. It uses a narrowing of 1 and has no frame.
  Surface expected =
      ExpectedButton(Picture, *Button, {{clYellow, {37, 1}}, {clGrayText, {36, 0}}}, 1, 0);
  for (int py = 0; py < ButtonHeight; ++py) {
    for (int px = 0; px < ButtonWidth; ++px) {
      ASSERT_EQ(WindowPixel(ButtonAt.X + px, ButtonAt.Y + py), expected.Pixel(px, py))
          << px << "," << py;
    }
  }
}

TEST_F(SpeedButtonTest, WithoutHoverColourTheCaptionKeepsTheFontColour) {
  // With the hover colour off, the hot frame still appears but the caption keeps the red font
  // colour.
  Button->SetEnterColorChange(false);
  Enter();
  EXPECT_EQ(LookName(LookOnScreen()), LookName(TLook::Hot));
  EXPECT_TRUE(CaptionShows(RedPixel));
  EXPECT_FALSE(CaptionShows(LimePixel));
}

TEST_F(SpeedButtonTest, SettingCurrentValuesRepaintsNothing) {
  PaintWindow();
  ASSERT_FALSE(Window->HasInvalidArea());
  // Each of these values already matches the fixture's settings, so none of them marks an area for
  // repainting. The change to aqua does.
  Button->SetStyle(ubsExplorer);
  Button->SetEnterColor(clLime);
  Button->SetEnterColorChange(true);
  Button->FontFX().SetColor(0, clYellow);
  EXPECT_FALSE(Window->HasInvalidArea());
  Button->SetEnterColor(clAqua);
  EXPECT_TRUE(Window->HasInvalidArea());
}

TEST_F(SpeedButtonTest, HoverAndPressRepaintOnlyTheButtonAtOnce) {
  PaintWindow();
  // Marks outside the button survive unless something makes the panel paint again.
  Window->WindowSurface().SetPixel(0, 0, 0x010203);
  Window->WindowSurface().SetPixel(ButtonAt.X + ButtonWidth, ButtonAt.Y, 0x010203);
  Enter();
  ExpectLook(TLook::Hot);
  Press({50, 10});
  ExpectLook(TLook::Pressed);
  // Both marks survive the repaint, which shows that hovering and pressing invalidated only the
  // button's rectangle.
  PaintWindow();
  EXPECT_EQ(WindowPixel(0, 0), 0x010203u);
  EXPECT_EQ(WindowPixel(ButtonAt.X + ButtonWidth, ButtonAt.Y), 0x010203u);
}

TEST_F(SpeedButtonTest, WithoutAPictureTheFaceTakesTheButtonColour) {
  // Without an image list the button does not use the optimised background path. It fills its face
  // with the colour it inherits.
  Panel->SetImageList(nullptr);
  PaintWindow();
  EXPECT_FALSE(Button->CheckOptimized());
  EXPECT_EQ(WindowPixel(ButtonAt.X, ButtonAt.Y), 0xC0C0C0u);  // the panel's clBtnFace, inherited
  Enter();
  PaintWindow();
  EXPECT_EQ(WindowPixel(ButtonAt.X + 10, ButtonAt.Y), White);
}

TEST_F(SpeedButtonTest, NoTimerLeftIsOutOfResourcesAfterTheHotLook) {
  TSkinTimerPool& pool = SkinApplication().TimerPool();
  std::vector<std::uint16_t> taken;
  // Every timer slot in the pool is taken before the button turns hot.
  for (int i = 0; i < TSkinTimerPool::MaxTimers; ++i) taken.push_back(pool.AddTimer());
  try {
    Enter();
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "Not enough timers available");
  }
  // The error is raised after the state and look have already become hot, and no timer is kept.
  // Once slots are freed, a new enter gets a watchdog timer again.
  EXPECT_EQ(Button->State(), bsMouseOver);
  EXPECT_EQ(Button->HoverTimer(), 0);
  ExpectLook(TLook::Hot);
  for (std::uint16_t id : taken) pool.RemoveTimer(id);
  Leave();
  Enter();
  EXPECT_NE(Button->HoverTimer(), 0);
}

TEST_F(SpeedButtonTest, DestroyingAHotButtonStopsItsWatchdog) {
  Enter();
  ASSERT_TRUE(Machine.TimerRunning());
  // Deleting the button removes its timer from the pool and stops the machine timer. The clock
  // advance afterwards checks that no tick reaches the deleted button.
  delete Button;
  Button = nullptr;
  EXPECT_EQ(SkinApplication().TimerPool().Count(), 0);
  EXPECT_FALSE(Machine.TimerRunning());
  AdvanceClock(200);
}

TEST_F(SpeedButtonTest, AClickHandlerMayDestroyTheButton) {
  DuringClick = [this] {
    // The handler deletes the button in the middle of a click. The clock advance afterwards checks
    // that nothing touches it later.
    delete Button;
    Button = nullptr;
  };
  Press({50, 10});
  Release({50, 10});
  EXPECT_EQ(Clicks, 1);
  AdvanceClock(200);
}

TEST_F(SpeedButtonTest, AnAcceleratorHandlerMayDestroyTheButton) {
  DuringClick = [this] {
    delete Button;
    Button = nullptr;
  };
  Window->Perform(CM_DIALOGCHAR, 'i');
  EXPECT_EQ(Clicks, 1);
}

TEST_F(SpeedButtonTest, ABackgroundChangeRepaintsTheButton) {
  PaintWindow();
  // A change of the background makes the button invalidate itself.
  Button->Perform(CM_SKINBACKCHANGED);
  EXPECT_TRUE(Window->HasInvalidArea());
}
