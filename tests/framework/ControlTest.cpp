/*
 * Drives the control framework through TTestWindow, a 20 by 10 white top-level TCustomControl.
 * Instead of showing anything, it keeps the rectangles it is asked to present; it can also lend a
 * buffer as its pixels and can refuse to show a picture. Windowless TBox children fill their paint
 * clip with one pixel value and log the messages, mouse events and paints that reach them.
 * Windowed TPanel children log their paint and erase. Each test adds children to the fixture's
 * window, then sends mouse messages or calls PaintInvalidated, and compares the log, the presented
 * rectangles or the pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/WinControl.h"

namespace {

// Writes only the cells of the target's clip, so nothing outside the area handed to the control
// changes.
void Fill(const TPaintTarget& target, std::uint32_t pixel) {
  for (int y = target.Clip.Top; y < target.Clip.Bottom; ++y) {
    for (int x = target.Clip.Left; x < target.Clip.Right; ++x) target.View.Row(y)[x] = pixel;
  }
}

// A window that records what it presents.
class TTestWindow : public TCustomControl {
 public:
  explicit TTestWindow(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 20, 10);
    SetColor(clWhite);
  }
  std::vector<std::vector<TRect>> Presented;
  // The desktop moves the window on: each question of its place gets a newer answer.
  bool Moving = false;
  // The system's own picture of the window, when it lends one; whether it reaches the screen.
  std::vector<std::uint32_t>* Lent = nullptr;
  bool CanShow = true;
  // While Moving, each call answers a larger X (100, then 101, ...), so a point converted through
  // this origin would drift between two queries.
  TPoint ClientOrigin() const override {
    return Moving ? TPoint{100 + TimesAsked_++, 50} : TCustomControl::ClientOrigin();
  }

 protected:
  void PresentWindow(std::span<const TRect> rects) override {
    Presented.emplace_back(rects.begin(), rects.end());
  }
  // Sizes the lent vector to width times height with a stride of one row, e.g. 200 pixels for 20
  // by 10; an empty view means nothing is lent.
  PixelView SystemPixels(TPoint size) override {
    if (!Lent) return {};
    Lent->resize(static_cast<std::size_t>(size.X) * size.Y);
    return {Lent->data(), size.X, size.Y, size.X};
  }
  bool ShowsPicture() const override { return CanShow; }

 private:
  mutable int TimesAsked_ = 0;
};

// A windowless control that fills itself with one pixel value and logs what reaches it.
class TBox : public TGraphicControl {
 public:
  TBox(TComponent* owner, std::vector<std::string>& log, std::uint32_t pixel)
      : TGraphicControl(owner), Log_(log), Pixel_(pixel) {}
  void Paint() override {
    Log_.push_back("paint " + Name());
    Fill(PaintTarget(), Pixel_);
  }
  void PrepareToPaint() override { Log_.push_back("prepare " + Name()); }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    Log_.push_back(Name() + " down " + std::to_string(button) + " " + std::to_string(x) + "," +
                   std::to_string(y) + ((shift & ssDouble) ? " double" : ""));
    TGraphicControl::MouseDown(button, shift, x, y);
  }
  void MouseMove(TShiftState, int x, int y) override {
    Log_.push_back(Name() + " move " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    Log_.push_back(Name() + " up " + std::to_string(button));
    TGraphicControl::MouseUp(button, shift, x, y);
  }
  void CMMouseEnter(TMessage&) override { Log_.push_back(Name() + " enter"); }
  void CMMouseLeave(TMessage&) override { Log_.push_back(Name() + " leave"); }
  void CMEnabledChanged(TMessage& m) override {
    Log_.push_back(Name() + " enabled " + std::to_string(Enabled()));
    TGraphicControl::CMEnabledChanged(m);
  }
  void CMTextChanged(TMessage&) override { Log_.push_back(Name() + " text " + Text()); }
  void CMFontChanged(TMessage&) override { Log_.push_back(Name() + " font"); }
  void CMDialogChar(TMessage& m) override {
    // Takes the character only when it equals the first letter of the box's name; a Result of 1
    // tells the sender it was taken.
    if (m.WParam == Name()[0]) {
      Log_.push_back(Name() + " accel");
      m.Result = 1;
    }
  }
  void WndProc(TMessage& m) override {
    // This message number is answered here and never reaches the base WndProc.
    if (m.Msg == 0xB0CE) {
      Log_.push_back(Name() + " own message");
      return;
    }
    TGraphicControl::WndProc(m);
  }

 private:
  std::vector<std::string>& Log_;
  std::uint32_t Pixel_;
};

// A windowed child that paints a face of its own and may skip the erase.
class TPanel : public TCustomControl {
 public:
  TPanel(TComponent* owner, std::vector<std::string>& log) : TCustomControl(owner), Log_(log) {}
  bool SkipErase = false;

 protected:
  void Paint() override { Log_.push_back("paint " + Name()); }
  void WMEraseBkgnd(TMessage& m) override {
    Log_.push_back("erase " + Name());
    // A Result of 1 reports the background as done, so the base erase, which draws the control's
    // colour, does not run.
    if (SkipErase) {
      m.Result = 1;
      return;
    }
    TCustomControl::WMEraseBkgnd(m);
  }

 private:
  std::vector<std::string>& Log_;
};

class ControlTest : public ::testing::Test {
 protected:
  struct TXywh {
    int X, Y, W, H;
  };
  // Every box is owned by the window whatever its parent, so the window destroys it even when a
  // panel is its parent.
  TBox* AddBox(const std::string& name, TXywh b, std::uint32_t pixel, TWinControl* parent) {
    auto* box = new TBox(&Window, Log, pixel);
    box->SetName(name);
    box->SetBounds(b.X, b.Y, b.W, b.H);
    box->SetParent(parent);
    return box;
  }
  void Mouse(std::uint32_t msg, int x, int y, std::intptr_t keys = 0) {
    Window.DispatchMouse(msg, {x, y}, keys);
  }

  std::vector<std::string> Log;
  // Declared after Log, so it is destroyed first, while the vector its children log into still
  // exists.
  TTestWindow Window{nullptr};
};

}  // namespace

TEST_F(ControlTest, ControlMessagesReachTheirNamedHandlers) {
  TBox* box = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  Log.clear();
  box->SetEnabled(false);
  // Setting an unchanged value sends no message: the log holds one enabled and one text entry.
  box->SetEnabled(false);
  box->SetText("x");
  box->SetText("x");
  box->Font().SetColor(clRed);
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'a'), 1);
  box->Perform(0xB0CE);
  EXPECT_EQ(Log, (std::vector<std::string>{"a enabled 0", "a text x", "a font", "a accel",
                                           "a own message"}));
  EXPECT_FALSE(box->ParentFont());
}

TEST_F(ControlTest, DialogCharIsBroadcastUntilAChildTakesIt) {
  AddBox("a", {0, 0, 5, 5}, 1, &Window);
  AddBox("b", {0, 0, 5, 5}, 1, &Window);
  AddBox("b2", {0, 0, 5, 5}, 1, &Window);
  Log.clear();
  // The broadcast stops once b claims the character, so b2, which also starts with b, never logs.
  EXPECT_EQ(Window.Perform(CM_DIALOGCHAR, 'b'), 1);
  EXPECT_EQ(Log, std::vector<std::string>{"b accel"});
}

TEST_F(ControlTest, ChildTakesParentColourAndFontUntilItHasItsOwn) {
  Window.SetColor(clYellow);
  Window.Font().SetHeight(-20);
  TBox* box = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  // The box took yellow and -20 from the window; blue still reaches it, but after SetColor(clRed)
  // green does not. Font height -30 flows down because ParentFont stays true.
  EXPECT_EQ(box->Color(), clYellow);
  EXPECT_EQ(box->Font().Height(), -20);
  EXPECT_TRUE(box->ParentFont());
  Window.SetColor(clBlue);
  EXPECT_EQ(box->Color(), clBlue);
  box->SetColor(clRed);
  EXPECT_FALSE(box->ParentColor());
  Window.SetColor(clGreen);
  EXPECT_EQ(box->Color(), clRed);
  Window.Font().SetHeight(-30);
  EXPECT_EQ(box->Font().Height(), -30);
  EXPECT_TRUE(box->ParentFont());
}

TEST_F(ControlTest, MouseGoesToTheTopmostEnabledWindowlessChild) {
  AddBox("a", {0, 0, 10, 10}, 1, &Window);
  TBox* b = AddBox("b", {5, 0, 10, 10}, 1, &Window);
  Mouse(WM_MOUSEMOVE, 6, 2);
  b->SetEnabled(false);
  Log.clear();
  // b, added later, covers a at (6,2); once b is disabled the point reaches a, in a's own
  // coordinates.
  Mouse(WM_MOUSEMOVE, 6, 2);
  EXPECT_EQ(Log, std::vector<std::string>{"a move 6,2"});
  // Tracking still answers the disabled b, and the window itself where no child lies.
  EXPECT_EQ(Window.ControlForTracking({6, 2}), b);
  EXPECT_EQ(Window.ControlForTracking({18, 2}), &Window);
}

TEST_F(ControlTest, LeftPressCapturesUntilTheRelease) {
  TBox* a = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  AddBox("b", {10, 0, 5, 5}, 1, &Window);
  Mouse(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
  EXPECT_EQ(GetCaptureControl(), a);
  // While a holds the capture, the move reaches a as 12,1 although b lies there; after the release
  // the same point goes to b as 2,1.
  Mouse(WM_MOUSEMOVE, 12, 1, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 12, 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  Mouse(WM_MOUSEMOVE, 12, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"a down 0 1,1", "a move 12,1", "a up 0", "b move 2,1"}));
}

TEST_F(ControlTest, MousePointsStayInTheWindowWhileTheWindowMoves) {
  Window.Moving = true;
  auto* panel = new TPanel(&Window, Log);
  panel->SetBounds(3, 4, 10, 5);
  panel->SetParent(&Window);
  AddBox("a", {1, 2, 3, 3}, 1, panel);
  // Window (5,7) less the panel's (3,4) and the box's (1,2) gives 1,1; the move at (12,1) gives
  // 8,-5, unaffected by the drifting ClientOrigin.
  Mouse(WM_LBUTTONDOWN, 5, 7, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 12, 1, MK_LBUTTON);
  EXPECT_EQ(Log, (std::vector<std::string>{"a down 0 1,1", "a move 8,-5"}));
}

TEST_F(ControlTest, RightAndMiddlePressesDoNotCapture) {
  AddBox("a", {0, 0, 5, 5}, 1, &Window);
  Mouse(WM_RBUTTONDOWN, 1, 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  Mouse(WM_MBUTTONDOWN, 1, 1);
  Mouse(WM_MBUTTONUP, 1, 1);
  Mouse(WM_RBUTTONUP, 1, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"a down 1 1,1", "a down 2 1,1", "a up 2", "a up 1"}));
}

TEST_F(ControlTest, DoubleClickIsAPressForAControlThatTakesNoDoubleClicks) {
  TBox* a = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  Mouse(WM_LBUTTONDBLCLK, 1, 1);
  // csDoubleClicks is on at first, so the first double click arrives marked; once it is cleared
  // the message arrives as a plain press.
  a->SetControlStyle(a->ControlStyle() & ~csDoubleClicks);
  Mouse(WM_LBUTTONUP, 1, 1);
  Mouse(WM_LBUTTONDBLCLK, 1, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"a down 0 1,1 double", "a up 0", "a down 0 1,1"}));
}

TEST_F(ControlTest, ClickOnReleaseInsideOnly) {
  TBox* a = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  int clicks = 0;
  a->OnClick = [&](TComponent* sender) {
    EXPECT_EQ(sender, a);
    ++clicks;
  };
  Mouse(WM_LBUTTONDOWN, 1, 1);
  Mouse(WM_LBUTTONUP, 1, 1);
  Mouse(WM_LBUTTONDOWN, 1, 1);
  // Released at x 7, outside the 5-wide box, so this press brings no click.
  Mouse(WM_LBUTTONUP, 7, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, AHandlerMayDestroyItsSender) {
  TBox* a = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  a->OnClick = [](TComponent* sender) { delete sender; };
  Mouse(WM_LBUTTONDOWN, 1, 1);
  Mouse(WM_LBUTTONUP, 1, 1);
  // Dispatch must not touch a after the handler deleted it; the window lost it as child and as
  // component, and the capture is gone.
  EXPECT_EQ(Window.ControlCount(), 0);
  EXPECT_EQ(Window.ComponentCount(), 0);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlTest, DestroyingTheCaptureHolderReleasesTheCapture) {
  TBox* a = AddBox("a", {0, 0, 5, 5}, 1, &Window);
  Mouse(WM_LBUTTONDOWN, 1, 1);
  delete a;
  EXPECT_EQ(GetCaptureControl(), nullptr);
  Mouse(WM_LBUTTONUP, 1, 1);
}

TEST_F(ControlTest, DisabledWindowTakesNoMouse) {
  AddBox("a", {0, 0, 5, 5}, 1, &Window);
  Window.SetEnabled(false);
  Mouse(WM_LBUTTONDOWN, 1, 1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(ControlTest, OnePassPaintsBackgroundThenChildrenInZOrderAndPresentsTheDirtyAreas) {
  auto* panel = new TPanel(&Window, Log);
  panel->SetName("panel");
  panel->SetBounds(10, 0, 10, 10);
  panel->SetParent(&Window);
  AddBox("a", {0, 0, 4, 4}, 0xA, &Window);
  AddBox("b", {2, 2, 4, 4}, 0xB, &Window);
  AddBox("c", {1, 1, 3, 3}, 0xC, panel);
  // The first pass paints everything once, so the log and presented list start empty for the
  // invalidation below.
  Window.PaintInvalidated();
  Log.clear();
  Window.Presented.clear();

  // The panel was parented first, so index 1 is box a; its area (0,0,4,4) is overlapped by b,
  // which repaints too.
  Window.Controls(1)->Invalidate();
  // c at (1,1) in the panel is (11,1) in the window; the panel, though not invalid itself, is
  // erased and painted before c.
  panel->Controls(0)->Invalidate();
  Window.PaintInvalidated();
  EXPECT_EQ(Log, (std::vector<std::string>{"paint a", "paint b", "erase panel", "paint panel",
                                           "paint c"}));
  ASSERT_EQ(Window.Presented.size(), 1u);
  EXPECT_EQ(Window.Presented[0], (std::vector<TRect>{{0, 0, 4, 4}, {11, 1, 14, 4}}));
  const PixelView pixels = Window.WindowSurface();
  EXPECT_EQ(pixels.Pixel(0, 0), 0xAu);
  EXPECT_EQ(pixels.Pixel(3, 3), 0xBu);
  EXPECT_EQ(pixels.Pixel(11, 1), 0xCu);
  EXPECT_EQ(pixels.Pixel(7, 7), 0xFFFFFFu);
}

TEST_F(ControlTest, EraseIsSkippedWhenTheControlSaysItPaintsEverything) {
  auto* panel = new TPanel(&Window, Log);
  panel->SetBounds(0, 0, 20, 10);
  panel->SetParent(&Window);
  panel->SetColor(clRed);
  Window.PaintInvalidated();
  EXPECT_EQ(Window.WindowSurface().Pixel(0, 0), 0xFF0000u);
  // Red stays after the change to blue because the erase is skipped and TPanel's Paint draws
  // nothing.
  panel->SkipErase = true;
  panel->SetColor(clBlue);
  Window.PaintInvalidated();
  EXPECT_EQ(Window.WindowSurface().Pixel(0, 0), 0xFF0000u);
}

TEST_F(ControlTest, AWindowDrawsStraightIntoThePictureTheSystemLends) {
  std::vector<std::uint32_t> lent;
  Window.Lent = &lent;
  AddBox("a", {2, 1, 3, 3}, 0xA, &Window);
  Window.PaintInvalidated();
  // Index 1*20+2 is row 1, column 2, box a's top-left pixel, and the window surface is the lent
  // buffer itself.
  ASSERT_EQ(lent.size(), 20u * 10u);
  EXPECT_EQ(lent[0], 0xFFFFFFu);
  EXPECT_EQ(lent[1 * 20 + 2], 0xAu);
  EXPECT_EQ(Window.WindowSurface().Pixels, lent.data());
  ASSERT_EQ(Window.Presented.size(), 1u);
}

// Meanwhile the visible controls, those of windowed children too, make ready what their
// paint needs.
TEST_F(ControlTest, PaintingWaitsUntilThePictureCanReachTheScreen) {
  AddBox("a", {0, 0, 2, 2}, 0xA, &Window);
  AddBox("hidden", {0, 0, 2, 2}, 0xB, &Window)->SetVisible(false);
  auto* panel = new TPanel(&Window, Log);
  panel->SetName("panel");
  panel->SetBounds(10, 0, 5, 5);
  panel->SetParent(&Window);
  AddBox("c", {0, 0, 2, 2}, 0xC, panel);
  Log.clear();
  Window.CanShow = false;
  // Only PrepareToPaint runs, on a and on c inside the panel, never on the hidden box; nothing is
  // presented and the invalid area waits.
  Window.PaintInvalidated();
  EXPECT_EQ(Log, (std::vector<std::string>{"prepare a", "prepare c"}));
  EXPECT_TRUE(Window.Presented.empty());
  EXPECT_TRUE(Window.HasInvalidArea());
  Log.clear();
  Window.CanShow = true;
  Window.PaintInvalidated();
  EXPECT_EQ(Log, (std::vector<std::string>{"paint a", "erase panel", "paint panel", "paint c"}));
  ASSERT_EQ(Window.Presented.size(), 1u);
  EXPECT_EQ(Window.Presented[0], (std::vector<TRect>{{0, 0, 20, 10}}));
}

TEST_F(ControlTest, ControlPaintsItselfAtOnceClippedToItselfAndIsPresentedNextTime) {
  Window.PaintInvalidated();
  Window.Presented.clear();
  TBox* a = AddBox("a", {18, 8, 5, 5}, 0xA, &Window);
  Window.PaintInvalidated();
  Window.Presented.clear();
  a->Paint();
  EXPECT_EQ(Window.WindowSurface().Pixel(19, 9), 0xAu);
  EXPECT_TRUE(Window.Presented.empty());
  Window.PaintInvalidated();
  ASSERT_EQ(Window.Presented.size(), 1u);
  // A direct Paint draws at once but is presented only on the next pass, cut to the window: (18,8)
  // to (20,10).
  EXPECT_EQ(Window.Presented[0], (std::vector<TRect>{TRect{18, 8, 20, 10}}));
}

TEST_F(ControlTest, MovingAControlRepaintsItsOldAndNewPlaces) {
  TBox* a = AddBox("a", {0, 0, 2, 2}, 0xA, &Window);
  Window.PaintInvalidated();
  Window.Presented.clear();
  a->SetLeft(10);
  Window.PaintInvalidated();
  EXPECT_EQ(Window.Presented[0], (std::vector<TRect>{{0, 0, 2, 2}, {10, 0, 12, 2}}));
  EXPECT_EQ(Window.WindowSurface().Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Window.WindowSurface().Pixel(10, 0), 0xAu);
}

TEST_F(ControlTest, ClientAlignedChildFillsItsParentAndFollowsItsSize) {
  auto* panel = new TPanel(&Window, Log);
  panel->SetParent(&Window);
  auto* top = new TPanel(&Window, Log);
  top->SetHeight(3);
  top->SetAlign(alTop);
  top->SetParent(&Window);
  panel->SetAlign(alClient);
  // The top panel takes the full width and height 3; the client panel fills the rest, whatever its
  // own bounds, and follows the window to 30 by 40.
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 20, 3}));
  EXPECT_EQ(panel->BoundsRect(), (TRect{0, 3, 20, 10}));
  Window.SetBounds(0, 0, 30, 40);
  EXPECT_EQ(panel->BoundsRect(), (TRect{0, 3, 30, 40}));
}

TEST_F(ControlTest, ScreenCoordinatesFollowTheParents) {
  Window.SetBounds(100, 50, 20, 10);
  auto* panel = new TPanel(&Window, Log);
  panel->SetBounds(3, 4, 10, 5);
  panel->SetParent(&Window);
  TBox* a = AddBox("a", {1, 2, 3, 3}, 1, panel);
  // Window (100,50) plus panel (3,4) plus box (1,2) gives (104,56).
  EXPECT_EQ(a->ClientToScreen({0, 0}), (TPoint{104, 56}));
  EXPECT_EQ(a->ScreenToClient({104, 56}), (TPoint{0, 0}));
}

TEST_F(ControlTest, DestroyingAParentLetsItsChildrenGoAndTheirOwnerDestroysThem) {
  auto* panel = new TPanel(&Window, Log);
  panel->SetParent(&Window);
  TBox* a = AddBox("a", {0, 0, 2, 2}, 1, panel);
  auto* clone = new TBox(a, Log, 2);
  clone->SetParent(panel);
  delete panel;
  // Deleting the panel detaches its children without destroying them; deleting a then destroys
  // clone, which a owns, leaving the window no components.
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(clone->Parent(), nullptr);
  delete a;
  EXPECT_EQ(Window.ComponentCount(), 0);
}
