/*
 * Checks how the background panel shows a bitmap-list picture. The picture is drawn at one to one
 * when it is large enough and tiled from the top-left when smaller. The tests also cover when the
 * panel shares the item's pixels and when it builds a buffer of its own, the fall-back to plain
 * button face, and how children receive pieces of the picture or background-changed messages. Most
 * tests use the fixture's 300 by 100 window, whose client-aligned panel is bound to a list that
 * starts with no items; the bevel table stands alone.
 */
#include <gtest/gtest.h>

#include "controls/ControlsTestSupport.h"
#include "graphics/SysColors.h"

namespace {

// The exact window pixel expected wherever the panel has no picture to paint.
constexpr std::uint32_t BtnFacePixel = 0xC0C0C0;

// Records the background-changed notifications a child receives.
class TBackChangeSpy : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // Raised once for each CM_SKINBACKCHANGED the control receives, so a test can count broadcasts
  // from its parent panel.
  int Count = 0;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_SKINBACKCHANGED) ++Count;
    // Every message, the counted one included, still goes to the base handler, so the spy behaves
    // like a plain graphic control.
    TGraphicControl::WndProc(message);
  }
};

}  // namespace

using BackPanel = TPanelWindowTest;

// The 320 by 200 picture is larger than the 300 by 100 window, so each sampled point up to the
// corner (299, 99) must equal the picture pixel at the same coordinates, with no offset or
// scaling.
TEST_F(BackPanel, ShowsTheLargerPictureAtOneToOne) {
  Surface picture = PositionPicture(320, 200);
  AddPicture(picture);
  PaintWindow();
  for (TPoint p : {TPoint{0, 0}, TPoint{299, 99}, TPoint{150, 42}, TPoint{7, 6}}) {
    EXPECT_EQ(WindowPixel(p.X, p.Y), picture.Pixel(p.X, p.Y)) << p.X << "," << p.Y;
  }
}

// The launcher's case: the picture covers the panel, so the panel holds no copy of it; a new
// load into the item does not reach the panel until the list tells of a change.
TEST_F(BackPanel, APictureThatCoversThePanelIsSharedNotCopied) {
  AddPicture(PositionPicture(320, 200));
  TBitmap& bitmap = List->GetBitmapListItem(0)->GetBitmap();
  // The buffer is compared by address: the panel points straight at the item's own pixel surface.
  EXPECT_EQ(Panel->BackBuffer(), &bitmap.Pixels());
  const Surface* shown = Panel->BackBuffer();
  // Loading a 400 by 300 picture into the same bitmap sends no change through the list, so the
  // panel keeps the surface it already had, still 320 wide.
  LoadPicture(bitmap, PositionPicture(400, 300));
  EXPECT_EQ(Panel->BackBuffer(), shown);
  EXPECT_EQ(Panel->BackBuffer()->Width(), 320);
  Window->SetBounds(0, 0, 500, 100);  // wider than the picture: laid out in a buffer of its own
  // The 500-wide layout comes from the size change alone; no list change was sent in between.
  EXPECT_EQ(Panel->BackBuffer()->Width(), 500);
  PaintWindow();
  // Column 450 lies past the 400 columns of the newly loaded picture, so it wraps to column 50,
  // which shows the rebuilt buffer read the new load.
  EXPECT_EQ(WindowPixel(450, 50), bitmap.Pixels().Pixel(50, 50));
}

// Window pixel (x, y) must equal picture pixel (x mod 50, y mod 40). For example, (77, 49) maps to
// (27, 9). Steps of 11 and 7 cross the tile seams without checking every pixel.
TEST_F(BackPanel, RepeatsASmallerPictureFromTheTopLeft) {
  Surface picture = PositionPicture(50, 40);
  AddPicture(picture);
  PaintWindow();
  for (int y = 0; y < WindowHeight; y += 7) {
    for (int x = 0; x < WindowWidth; x += 11) {
      ASSERT_EQ(WindowPixel(x, y), picture.Pixel(x % 50, y % 40)) << x << "," << y;
    }
  }
}

// Four setups leave the panel with no usable picture: no item, an item whose bitmap is empty, an
// index past the single item, and no list. Each must end with no back buffer, report not
// optimized, and paint button face at both corners.
TEST_F(BackPanel, WithoutAPictureItIsPlainButtonFace) {
  struct TCase {
    const char* Name;
    std::function<void(BackPanel&)> Setup;
  } cases[] = {
      {"no item", [](BackPanel&) {}},
      {"an empty bitmap", [](BackPanel& t) { t.List->Add(); }},
      {"an index beyond the items",
       [](BackPanel& t) {
         t.AddPicture(PositionPicture(10, 10));
         t.Panel->SetIndex(1, 1);
       }},
      {"no list",
       [](BackPanel& t) {
         t.AddPicture(PositionPicture(10, 10));
         t.Panel->SetImageList(nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture's SetUp ran once for the whole test, so each case resets the window and builds a
    // fresh fixture before applying its own setup.
    TearDown();
    SetUp();
    c.Setup(*this);
    PaintWindow();
    EXPECT_EQ(Panel->BackBuffer(), nullptr);
    EXPECT_FALSE(Panel->CheckOptimized());
    EXPECT_EQ(WindowPixel(0, 0), BtnFacePixel);
    EXPECT_EQ(WindowPixel(299, 99), BtnFacePixel);
  }
}

TEST_F(BackPanel, AChildAskingForItsBackgroundGetsThePictureUnderIt) {
  Surface picture = PositionPicture(320, 200);
  AddPicture(picture);
  Surface piece(233, 24, 0);
  TCanvas canvas(piece);
  // The 233 by 24 piece is drawn from origin (7, 6), so piece pixel (x, y) must equal picture
  // pixel (7 + x, 6 + y).
  ASSERT_TRUE(Panel->BackDrawArea(canvas, {0, 0, 233, 24}, {7, 6}, 0));
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 233; ++x) {
      ASSERT_EQ(piece.Pixel(x, y), picture.Pixel(7 + x, 6 + y)) << x << "," << y;
    }
  }
}

// In custom mode the stored standard style is kept but adds no extent, so the picture reaches the
// corner pixel with no frame line over it.
TEST_F(BackPanel, NoFrameLineWithTheStoredBevel) {
  Panel->Bevel().SetMode(bmCustom);
  Panel->Bevel().SetStandardStyle(lsSingleLowered);
  Surface picture = PositionPicture(320, 200);
  AddPicture(picture);
  PaintWindow();
  EXPECT_EQ(Panel->Bevel().BevelExtent(), 0);
  EXPECT_EQ(WindowPixel(0, 0), picture.Pixel(0, 0));
}

// Each call carries one negative value, and neither call moves either index off 0.
TEST_F(BackPanel, NegativeIndexesAreIgnored) {
  AddPicture(PositionPicture(10, 10));
  Panel->SetIndex(1, -1);
  Panel->SetIndex(0, -5);
  EXPECT_EQ(Panel->ListIndex(), 0);
  EXPECT_EQ(Panel->ImageIndex(), 0);
}

// The 50 by 40 picture is smaller than the panel, so the panel tiles it into its own 300 by 100
// buffer. A smaller window reuses that same buffer object at its old size.
TEST_F(BackPanel, ShrinkingKeepsTheBufferGrowingRebuildsIt) {
  AddPicture(PositionPicture(50, 40));
  const Surface* buffer = Panel->BackBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Width(), 300);
  Window->SetBounds(0, 0, 299, 99);
  EXPECT_EQ(Panel->BackBuffer(), buffer);
  EXPECT_EQ(buffer->Width(), 300);
  EXPECT_EQ(buffer->Height(), 100);
  Window->SetBounds(0, 0, 300, 50);  // as wide as the buffer
  EXPECT_EQ(Panel->BackBuffer()->Width(), 300);
  EXPECT_EQ(Panel->BackBuffer()->Height(), 50);
  // Wider than the buffer, so it is rebuilt at exactly 400 by 60.
  Window->SetBounds(0, 0, 400, 60);
  EXPECT_EQ(Panel->BackBuffer()->Width(), 400);
  EXPECT_EQ(Panel->BackBuffer()->Height(), 60);
}

// Adding a picture and adding an empty item each bring exactly one CM_SKINBACKCHANGED to the
// panel's child.
TEST_F(BackPanel, ListChangesAreBroadcastToTheChildren) {
  auto* spy = new TBackChangeSpy(Window.get());
  spy->SetParent(Panel);
  AddPicture(PositionPicture(10, 10));
  EXPECT_EQ(spy->Count, 1);
  List->Add();
  EXPECT_EQ(spy->Count, 2);
}

TEST_F(BackPanel, ChangingThePictureOfAnAddedItemIsNotSeen) {
  AddPicture(PositionPicture(10, 10));
  LoadPicture(List->GetBitmapListItem(0)->GetBitmap(), Surface(10, 10, 0x123456));
  PaintWindow();
  // A fresh PositionPicture(10, 10) is compared, so the test relies on it giving the same pixels
  // on every call.
  EXPECT_EQ(WindowPixel(0, 0), PositionPicture(10, 10).Pixel(0, 0));
}

// The panel answers WM_ERASEBKGND with nonzero both with and without a picture. Once it paints
// from a buffer, the marked pixel (5, 5) must survive the erase.
TEST_F(BackPanel, EraseIsSkippedWhilePaintingFromTheBuffer) {
  Window->WindowSurface().SetPixel(5, 5, 0x010203);
  EXPECT_NE(Panel->Perform(WM_ERASEBKGND), 0);
  AddPicture(PositionPicture(10, 10));
  Window->WindowSurface().SetPixel(5, 5, 0x010203);
  EXPECT_NE(Panel->Perform(WM_ERASEBKGND), 0);
  EXPECT_EQ(WindowPixel(5, 5), 0x010203u);
}

TEST_F(BackPanel, DestroyingTheListLeavesThePanelWithoutOne) {
  AddPicture(PositionPicture(10, 10));
  delete List;
  // Nulled so the fixture holds no pointer to the freed list.
  List = nullptr;
  EXPECT_EQ(Panel->ImageList(), nullptr);
  EXPECT_EQ(Panel->BackBuffer(), nullptr);
  PaintWindow();
  EXPECT_EQ(WindowPixel(0, 0), BtnFacePixel);
}

// SetUp already registered the panel's link. After another link is registered, assigning the same
// list again must leave exactly two clients with the other one first: the panel's link is moved to
// the end, not added twice.
TEST_F(BackPanel, AssigningTheSameListAgainMovesItsLinkToTheEnd) {
  TSkinChangeLink other;
  List->RegisterChanges(&other);
  Panel->SetImageList(List);
  ASSERT_EQ(List->Clients().size(), 2u);
  EXPECT_EQ(List->Clients()[0], &other);
}

// Each case starts from a default TSkinBevel and checks only BevelExtent. For example, custom
// bands of 2 and 3 add up to 5, while an edge bevel takes 2 and none at all without sides.
TEST(Bevel, ExtentByMode) {
  struct TCase {
    const char* Name;
    std::function<void(TSkinBevel&)> Setup;
    int Extent;
  } cases[] = {
      {"defaults", [](TSkinBevel&) {}, 0},
      {"custom bands",
       [](TSkinBevel& b) {
         b.SetBorderWidth(2);
         b.SetBorderInnerWidth(3);
       },
       5},
      {"custom outer lowered",
       [](TSkinBevel& b) {
         b.SetStyleOuter(bvLowered);
         b.SetWidthOuter(2);
       },
       2},
      {"custom frames",
       [](TSkinBevel& b) {
         b.SetStyleOuter(bvFrameRaised);
         b.SetStyleInner(bvFrameLowered);
       },
       4},
      {"custom inner shadow",
       [](TSkinBevel& b) {
         // Widths of 3, 9 and 1 still yield an extent of only 4, so this combination does not
         // simply sum every width.
         b.SetStyleInner(bvShadow);
         b.SetWidthInner(3);
         b.SetBorderWidth(9);
         b.SetBorderInnerWidth(1);
       },
       4},
      {"standard single lowered", [](TSkinBevel& b) { b.SetMode(bmStandard); }, 1},
      {"standard none",
       [](TSkinBevel& b) {
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsNone);
       },
       0},
      {"standard raised with band",
       [](TSkinBevel& b) {
         b.SetMode(bmStandard);
         b.SetStandardStyle(lsRaised);
         b.SetBorderInnerWidth(1);
       },
       3},
      {"edge", [](TSkinBevel& b) { b.SetMode(bmEdge); }, 2},
      {"edge without sides",
       [](TSkinBevel& b) {
         b.SetMode(bmEdge);
         b.SetBorderSides(0);
       },
       0},
      {"windows",
       [](TSkinBevel& b) {
         b.SetMode(bmWindows);
         // In windows mode the border width of 4 takes no room.
         b.SetBorderWidth(4);
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSkinBevel bevel;
    c.Setup(bevel);
    EXPECT_EQ(bevel.BevelExtent(), c.Extent);
  }
}

TEST_F(BackPanel, TheBevelTakesItsExtentOffTheAlignmentArea) {
  auto* child = new TBackChangeSpy(Window.get());
  child->SetParent(Panel);
  child->SetAlign(alClient);
  Panel->Bevel().SetBorderWidth(3);
  // A border width of 3 trims each side of the 300 by 100 area, so the client-aligned child gets 3
  // to 297 across and 3 to 97 down.
  EXPECT_EQ(child->BoundsRect(), (TRect{3, 3, 297, 97}));
}

// The transparent inner panel keeps no buffer yet reports a usable background by mapping its
// points into the parent's picture. At bounds (20, 30), its point (1, 2) becomes (21, 32), and its
// corner (119, 69) shows the outer picture there. A piece drawn from (5, 6) starts at picture
// pixel (25, 36).
TEST_F(BackPanel, ATransparentPanelShowsItsParentsPicture) {
  Surface picture = PositionPicture(320, 200);
  AddPicture(picture);
  auto* inner = new TSkinBackPanel(Window.get());
  inner->SetParent(Panel);
  inner->SetBounds(20, 30, 100, 40);
  inner->SetImageList(List);
  inner->SetTransparent(true);
  EXPECT_EQ(inner->BackBuffer(), nullptr);
  EXPECT_TRUE(inner->BackBitmapCheck());
  EXPECT_EQ(inner->BackMapPoint({1, 2}), (TPoint{21, 32}));
  PaintWindow();
  EXPECT_EQ(WindowPixel(20, 30), picture.Pixel(20, 30));
  EXPECT_EQ(WindowPixel(119, 69), picture.Pixel(119, 69));
  Surface piece(10, 10, 0);
  TCanvas canvas(piece);
  ASSERT_TRUE(inner->BackDrawArea(canvas, {0, 0, 10, 10}, {5, 6}, 0));
  EXPECT_EQ(piece.Pixel(0, 0), picture.Pixel(25, 36));
}
