// The launcher's window on screens of other densities: below 144 pixels per inch only the
// captions grow; from 144 on the whole window is scaled, the picture resampled, the buttons
// scaled edge by edge and the captions laid out as at 96 pixels per inch.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageForm.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "launcher/LauncherWindow.h"
#include "launcher/MenuScale.h"
#include "platform/CodePage.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

// A 24-bit BMP file whose pixel (x, y) is rgb(x, y) (0xRRGGBB), top row first.
std::string PatternBitmap(int width, int height,
                          const std::function<std::uint32_t(int, int)>& rgb) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes = "BM";
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(54 + stride * height, 4), put(0, 4), put(54, 4), put(40, 4), put(width, 4);
  put(static_cast<std::uint32_t>(-height), 4), put(1, 2), put(24, 2), put(0, 4);
  put(stride * height, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = 0; y < height; ++y) {
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb(x, y);
      row[x * 3] = static_cast<char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>(p >> 16);
    }
    bytes += row;
  }
  return bytes;
}

std::uint32_t Checker(int x, int y) {
  return (x + y) % 2 ? 0xFFFFFF : 0x000000;
}

class ScaledWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.SetMonitors({TRect{0, 0, 4000, 3000}});
    platform.SetDefaultFrame({}, {});
    platform.SetCursorPos(TPoint{-1000, -1000});
    platform.SetExecutablePath((dir.Path() / "autorun").string());
    Platform::SetCurrent(&platform);
    dir.Write("back.bmp", SolidBitmap(320, 240, 0x336699));
    dir.Write("one.txt", "1");
    dir.Write("two.txt", "2");
  }
  void TearDown() override {
    application.reset();
    Platform::SetCurrent(nullptr);
    SetScreenFontDefaults(96);
    SetTextIsUtf8(false);
  }

  TLauncherWindow* Create(int pixelsPerInch, const std::string& menu) {
    application.reset();
    platform.SetPixelsPerInch(pixelsPerInch);
    dir.Write("menu.sfa", menu);
    application = std::make_unique<TApplication>();
    return CreateLauncherWindow(*application, MenuBesideExecutable());
  }

  std::vector<TSkinSpeedButton*> Buttons(TLauncherWindow& form) {
    std::vector<TSkinSpeedButton*> buttons{form.TemplateButton};
    for (int i = 0; i < form.TemplateButton->ComponentCount(); ++i)
      buttons.push_back(dynamic_cast<TSkinSpeedButton*>(form.TemplateButton->Components(i)));
    return buttons;
  }

  const HeadlessPlatform::WindowState& Shown(TLauncherWindow& form) {
    form.Show();
    application->ProcessMessages();
    return platform.State(form.Handle());
  }

  TempDir dir;
  HeadlessPlatform platform;
  std::unique_ptr<TApplication> application;
};

// Two buttons that touch at x = 111: the second starts where the first ends.
const char TwoEntries[] =
    "[Main]\nBackground=back.bmp\nProgCount=2\n"
    "[Prog_1]\nX=10\nY=21\nWidth=101\nHeight=27\nButtonText=One\nExePath=one.txt\n"
    "FontInfo=DejaVu Sans,12,,0,clYellow,0\nTerminateAfterStart=0\n"
    "[Prog_2]\nX=111\nY=21\nWidth=99\nHeight=27\nButtonText=Two\nExePath=two.txt\n"
    "FontInfo=DejaVu Sans,12,,0,clYellow,0\nTerminateAfterStart=0\n";

TEST_F(ScaledWindowTest, SizesPlacesAndFontsFollowTheDensity) {
  struct Row {
    int PixelsPerInch;
    TPoint Outer;
    TRect First;
    TRect Second;
    int FontHeight;  // 12 points: 16 pixels at 96
  };
  const Row rows[] = {
      {96, {320, 240}, {10, 21, 111, 48}, {111, 21, 210, 48}, -16},
      // Below 144 only the captions grow, as their sizes are in points.
      {120, {320, 240}, {10, 21, 111, 48}, {111, 21, 210, 48}, -20},
      {144, {480, 360}, {15, 32, 167, 72}, {167, 32, 315, 72}, -16},
      {168, {560, 420}, {18, 37, 194, 84}, {194, 37, 368, 84}, -16},
      {192, {640, 480}, {20, 42, 222, 96}, {222, 42, 420, 96}, -16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.PixelsPerInch);
    TLauncherWindow* form = Create(row.PixelsPerInch, TwoEntries);
    EXPECT_EQ((TPoint{form->Width(), form->Height()}), row.Outer);
    const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->BoundsRect(), row.First);
    EXPECT_EQ(buttons[1]->BoundsRect(), row.Second);
    EXPECT_EQ(buttons[0]->BoundsRect().Right, buttons[1]->BoundsRect().Left);
    EXPECT_EQ(buttons[0]->Font().Height(), row.FontHeight);
  }
}

TEST_F(ScaledWindowTest, TheMenuScaleKeyOverridesTheScreen) {
  struct Row {
    const char* Value;  // nullptr: no key
    int PixelsPerInch;
    int OuterWidth;
    int FontHeight;
  };
  const Row rows[] = {
      {nullptr, 192, 640, -16},
      {"1", 192, 320, -32},  // off: the rule below 144, captions grow
      {"2", 96, 640, -16},
      {"1.5", 96, 480, -16},
      {"1,5", 192, 480, -16},
      {"$2", 120, 640, -16},
      {"\"2\"", 120, 640, -16},
      // Not a factor from 1 to 8: ignored, as if absent.
      {"0", 192, 640, -16},
      {"-2", 192, 640, -16},
      {"9", 192, 640, -16},
      {"0.5", 192, 640, -16},
      {"big", 192, 640, -16},
      {"2x", 120, 320, -20},
      {"", 120, 320, -20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Value ? row.Value : "(none)");
    std::string menu = TwoEntries;
    if (row.Value) menu.insert(menu.find("ProgCount"), std::string("Scale=") + row.Value + "\n");
    TLauncherWindow* form = Create(row.PixelsPerInch, menu);
    EXPECT_EQ(form->Width(), row.OuterWidth);
    EXPECT_EQ(Buttons(*form)[0]->Font().Height(), row.FontHeight);
  }
}

// The factor steps down by halves, never below 1, until the scaled picture fits the room,
// the side limit and the pixel budget.
TEST(FittingScale, StepsDownUntilThePictureFits) {
  struct Row {
    TPoint Picture;
    TScale Asked;
    TPoint Room;
    TScale Fitting;
  };
  const TPoint noRoomLimit{MaxScaledPictureSide, MaxScaledPictureSide};
  const Row rows[] = {
      {{320, 240}, {2, 1}, {1024, 768}, {2, 1}},
      {{320, 240}, {4, 1}, {1024, 768}, {3, 1}},
      {{320, 240}, {7, 2}, {1024, 768}, {3, 1}},
      {{320, 240}, {8, 1}, {1280, 1024}, {4, 1}},
      {{640, 480}, {2, 1}, {1024, 768}, {3, 2}},
      {{800, 600}, {2, 1}, {1024, 768}, {1, 1}},    // not even 1.5
      {{2000, 100}, {2, 1}, {1024, 768}, {1, 1}},   // too wide unscaled: stays unscaled
      {{2048, 2048}, {8, 1}, noRoomLimit, {5, 2}},  // the budget: 5120 x 5120
      {{4096, 4096}, {8, 1}, noRoomLimit, {1, 1}},
      {{1, 20000}, {2, 1}, noRoomLimit, {1, 1}},    // the side limit
      {{100, 100}, {10, 1}, noRoomLimit, {10, 1}},  // a dense screen's own factor
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.Picture.X << "x" << row.Picture.Y << " at "
                                    << row.Asked.Num << "/" << row.Asked.Den);
    const TScale fitting = FittingScale(row.Picture, row.Asked, row.Room);
    EXPECT_EQ(fitting.Num * row.Fitting.Den, row.Fitting.Num * fitting.Den);
    const std::int64_t width = fitting.Apply(row.Picture.X), height = fitting.Apply(row.Picture.Y);
    if (!fitting.IsOne()) {
      EXPECT_LE(width * height, MaxScaledPicturePixels);
    }
  }
}

TEST_F(ScaledWindowTest, TheWindowIsNeverScaledPastTheScreensWorkArea) {
  platform.SetMonitors({TRect{0, 0, 1024, 768}});
  struct Row {
    const char* Scale;
    int PixelsPerInch;
    int OuterWidth;
  };
  const Row rows[] = {
      {"Scale=4\n", 96, 960}, {"Scale=8\n", 96, 960}, {"", 384, 960}, {"Scale=2\n", 96, 640}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Scale);
    std::string menu = TwoEntries;
    menu.insert(menu.find("ProgCount"), row.Scale);
    TLauncherWindow* form = Create(row.PixelsPerInch, menu);
    EXPECT_EQ(form->Width(), row.OuterWidth);
    EXPECT_LE(form->Height(), 768);
  }
  // The task bar's room is no room: 3 x 240 would reach under it, 2.5 x 240 does not.
  platform.SetWorkArea(TRect{0, 0, 1024, 700});
  TLauncherWindow* form = Create(288, TwoEntries);
  EXPECT_EQ(form->Width(), 800);
  EXPECT_EQ(form->Height(), 600);
}

TEST_F(ScaledWindowTest, TheTemplateOfAMenuWithoutEntriesIsScaledToo) {
  TLauncherWindow* form = Create(192, "[Main]\nBackground=back.bmp\nProgCount=0\n");
  EXPECT_EQ(form->TemplateButton->BoundsRect(), (TRect{14, 12, 480, 60}));
}

TEST_F(ScaledWindowTest, ThePictureIsRepeatedExactlyAtWholeFactorsAndAveragedOtherwise) {
  dir.Write("back.bmp", PatternBitmap(40, 30, Checker));
  const std::string menu = "[Main]\nBackground=back.bmp\nProgCount=0\n";
  {
    SCOPED_TRACE("192");
    const HeadlessPlatform::WindowState& state = Shown(*Create(192, menu));
    ASSERT_EQ(state.PixelWidth, 80);
    bool exact = true;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x)
        exact &= state.Pixels[static_cast<std::size_t>(y) * 80 + x] == Checker(x / 2, y / 2);
    EXPECT_TRUE(exact);
  }
  {
    SCOPED_TRACE("144");
    const HeadlessPlatform::WindowState& state = Shown(*Create(144, menu));
    ASSERT_EQ(state.PixelWidth, 60);
    // Not the nearest pixel: where a new pixel covers parts of a black and a white one, it
    // is grey; and the picture stays as bright as it was.
    std::set<std::uint32_t> colours(state.Pixels.begin(), state.Pixels.end());
    EXPECT_GT(colours.size(), 2u);
    double sum = 0;
    for (std::uint32_t p : state.Pixels) sum += PixelGreen(p);
    EXPECT_NEAR(sum / static_cast<double>(state.Pixels.size()), 127.5, 2.0);
  }
}

// The caption of a button exactly as wide as it at 96 pixels per inch stays on one line and
// inside the button at every scaled density. (At 120 the rule is the old one: the caption
// grows and the button does not.)
TEST_F(ScaledWindowTest, ACaptionThatFitsAt96FitsAtEveryScaledDensity) {
  const std::string caption = "Open the files folder";
  SetScreenFontDefaults(96);
  TCanvas measure;
  measure.Font().SetName("DejaVu Sans");
  measure.Font().SetHeight(-16);
  const int textWidth = measure.TextWidth(caption);
  const int lineHeight = measure.TextHeight(caption);
  // The caption area is the button less its one-pixel frame; the effect takes two more.
  const int width = textWidth + 2 + 2;
  const std::string menu =
      "[Main]\nBackground=back.bmp\nProgCount=1\n[Prog_1]\nX=13\nY=17\nWidth=" +
      std::to_string(width) + "\nHeight=" + std::to_string(lineHeight + 8) +
      "\nButtonText=" + caption + "\nFontInfo=DejaVu Sans,12,,0,clYellow,0\n";
  for (int ppi : {96, 144, 168, 192, 240, 288}) {
    SCOPED_TRACE(ppi);
    TLauncherWindow* form = Create(ppi, menu);
    const TScale scale = form->Scale();
    const TRect button = Buttons(*form)[0]->BoundsRect();
    const HeadlessPlatform::WindowState& state = Shown(*form);
    TRect ink{state.PixelWidth, state.PixelHeight, 0, 0};
    for (int y = 0; y < state.PixelHeight; ++y) {
      for (int x = 0; x < state.PixelWidth; ++x) {
        if (state.Pixels[static_cast<std::size_t>(y) * state.PixelWidth + x] != 0xFFFF00) continue;
        ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
               std::max(ink.Bottom, y + 1)};
      }
    }
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Left, button.Left);
    EXPECT_LE(ink.Right, button.Right);
    // One line: no letters below the first line's height.
    EXPECT_LE(ink.Height(), scale.Apply(lineHeight));
    // The letters are as wide as the layout says (less their side bearings), not narrower.
    EXPECT_GE(ink.Width(), scale.Apply(textWidth) * 9 / 10);
  }
}

TEST_F(ScaledWindowTest, AClickAtTheScaledPlaceClicksThatEntry) {
  for (int ppi : {144, 192}) {
    SCOPED_TRACE(ppi);
    TLauncherWindow* form = Create(ppi, TwoEntries);
    form->Show();
    application->ProcessMessages();
    const std::size_t before = platform.ShellRequests().size();
    // Just right of the edge the two buttons share: the second entry.
    const TRect second = Buttons(*form)[1]->BoundsRect();
    platform.Click(ClientToScreen(platform, form->Handle(), {second.Left + 1, second.Top + 5}));
    application->ProcessMessages();
    ASSERT_EQ(platform.ShellRequests().size(), before + 1);
    EXPECT_EQ(platform.ShellRequests().back().File, form->Menu().Dir() + "two.txt");
  }
}

// Moved to a monitor of another density, the window is scaled anew at the suggested place.
TEST_F(ScaledWindowTest, OnAMonitorOfAnotherDensityTheWindowFollows) {
  TLauncherWindow* form = Create(96, TwoEntries);
  form->Show();
  application->ProcessMessages();
  struct Row {
    int PixelsPerInch;
    int OuterWidth;
    TRect First;
    int FontHeight;
  };
  const Row rows[] = {{192, 640, {20, 42, 222, 96}, -16},
                      {120, 320, {10, 21, 111, 48}, -20},
                      {144, 480, {15, 32, 167, 72}, -16},
                      {96, 320, {10, 21, 111, 48}, -16}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.PixelsPerInch);
    Event event;
    event.Type = EventType::Density;
    event.Window = form->Handle();
    event.Key = row.PixelsPerInch;
    event.Area = Bounds(1000, 500, 10, 10);
    form->HandleEvent(event);
    application->ProcessMessages();
    EXPECT_EQ(form->BoundsRect(), Bounds(1000, 500, row.OuterWidth, row.OuterWidth * 3 / 4));
    const std::vector<TSkinSpeedButton*> buttons = Buttons(*form);
    EXPECT_EQ(buttons[0]->BoundsRect(), row.First);
    EXPECT_EQ(buttons[0]->Font().Height(), row.FontHeight);
    const HeadlessPlatform::WindowState& state = platform.State(form->Handle());
    EXPECT_EQ(state.PixelWidth, row.OuterWidth);
    EXPECT_EQ(state.Pixels[static_cast<std::size_t>(state.PixelWidth) * 5 + 5], 0x336699u);
  }
}

// Moved onto a small dense monitor beside a large plain one, the window fits the monitor it
// is on: 3 x 240 would not fit its 700 rows, 2.5 x 240 does; the primary's room is no measure.
TEST_F(ScaledWindowTest, OnAnotherMonitorTheWindowFitsThatMonitorsWorkArea) {
  platform.SetMonitors({TRect{0, 0, 4000, 3000}, TRect{4000, 0, 5024, 700}});
  TLauncherWindow* form = Create(96, TwoEntries);
  form->Show();
  application->ProcessMessages();
  Event event;
  event.Type = EventType::Density;
  event.Window = form->Handle();
  event.Key = 288;
  event.Area = Bounds(4010, 10, 10, 10);
  form->HandleEvent(event);
  application->ProcessMessages();
  EXPECT_EQ(form->BoundsRect(), Bounds(4010, 10, 800, 600));
  EXPECT_EQ(form->Scale(), (TScale{5, 2}));
}

TEST_F(ScaledWindowTest, NoticesAndTheErrorBoxAreScaledWithTheWindow) {
  struct Row {
    int PixelsPerInch;
    const char* ScaleKey;
    int FontFactor;  // of the message font at 96
    int IconSize;
  };
  const Row rows[] = {
      {96, "", 1, 32},
      {192, "", 2, 64},  // the platform's font is already the screen's size
      {96, "Scale=2\n", 2, 64},
      {192, "Scale=1\n", 2, 32},  // off: the font follows the screen, nothing else
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.PixelsPerInch);
    Create(row.PixelsPerInch,
           std::string("[Main]\nBackground=back.bmp\n") + row.ScaleKey + "ProgCount=0\n");
    TMessageForm plain(application.get());
    const int platformHeight = plain.Font().Height();
    TMessageForm box(application.get());
    box.SetScale(application->Scale());
    box.Build("Invalid data.", "Autorun", true);
    EXPECT_EQ(box.Icon()->Width(), row.IconSize);
    EXPECT_EQ(box.Font().Height() * row.PixelsPerInch, platformHeight * row.FontFactor * 96);
  }
}

}  // namespace
