/*
 * Exercises TFont's defaults from process-wide screen settings, conversion between point size and
 * pixel height, change notifications, limits on names, pitch and charset, and data sharing through
 * TResourceManager::Fonts(). ScreenSettings sets the screen resolution and the double-byte default
 * for its lifetime and puts the old values back when destroyed. ChangeCounter hooks a font's
 * OnChange to count notifications and check their sender. A stub PlatformFont records the
 * description it was built from, so a test can see what Handle passed to its factory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Font.h"
#include "platform/CodePage.h"
#include "support/ScopedProcess.h"

namespace {

// Restores the process settings a test changes.
class ScreenSettings {
 public:
  // The old values are read in the initialiser list, before the setters run, so the destructor can
  // restore them.
  ScreenSettings(int pixelsPerInch, bool doubleByte)
      : OldPixelsPerInch_(ScreenPixelsPerInch()), OldDoubleByte_(DoubleByteDefaultFont()) {
    SetScreenPixelsPerInch(pixelsPerInch);
    SetDoubleByteDefaultFont(doubleByte);
  }
  ~ScreenSettings() {
    SetScreenPixelsPerInch(OldPixelsPerInch_);
    SetDoubleByteDefaultFont(OldDoubleByte_);
  }

 private:
  int OldPixelsPerInch_;
  bool OldDoubleByte_;
};

// Counts the change notifications of a font and checks their sender.
struct ChangeCounter {
  // Replaces any OnChange handler on the font. The lambda holds this and the font, so both must
  // outlive every change made afterwards.
  explicit ChangeCounter(TFont& font) {
    font.OnChange = [this, &font](TGraphicsObject* sender) {
      EXPECT_EQ(sender, &font);
      ++Count;
    };
  }
  int Count = 0;
};

class StubPlatformFont : public PlatformFont {
 public:
  // Keeps the description it was constructed with so a test can read the face Handle asked for.
  // Every other method returns an empty or zero result.
  explicit StubPlatformFont(FontDescription description) : Description(std::move(description)) {}
  const FontMetrics& Metrics() const override { return Metrics_; }
  std::u32string Decode(std::string_view) const override { return {}; }
  int Advance(char32_t) const override { return 0; }
  void DrawChar(PixelView, const TRect&, int, int, char32_t, std::uint32_t) const override {}
  FontDescription Description;

 private:
  FontMetrics Metrics_;
};

}  // namespace

TEST(Font, DefaultFontFollowsTheScreenSetting) {
  struct Row {
    int pixelsPerInch;
    int height;
  };
  // Height is minus the 8-point size in pixels. At 96, 8 * 96 / 72 = 10.67 rounds to 11, and at
  // 120, 8 * 120 / 72 = 13.33 rounds to 13, while Size stays 8.
  for (const Row row : {Row{96, -11}, Row{120, -13}}) {
    ScreenSettings settings(row.pixelsPerInch, false);
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Height(), row.height);
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Pitch(), fpDefault);
    EXPECT_TRUE(font.Style().Empty());
    EXPECT_EQ(font.Charset(), 1);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.PixelsPerInch(), row.pixelsPerInch);
  }
}

TEST(Font, DoubleByteDefaultIsTheJapaneseGothicFaceAtNinePoints) {
  // Nine points at 96 pixels per inch is 9 * 96 / 72 = 12, hence -12.
  ScreenSettings settings(96, true);
  TFont font;
  EXPECT_EQ(font.Name(), "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E");
  EXPECT_EQ(font.Height(), -12);
  EXPECT_EQ(font.Charset(), 128);
}

// The start-up defaults turn the double-byte rule on under a Japanese system code page only.
TEST(Font, StartUpDefaultsFollowTheSystemCodePage) {
  ScreenSettings restore(96, false);
  struct TCase {
    int CodePage;
    const char* Name;
    int Height;
    int Charset;
  } cases[] = {{932, "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", -15, 128},
               {1251, "MS Sans Serif", -13, 1},
               {936, "MS Sans Serif", -13, 1},
               {1252, "MS Sans Serif", -13, 1}};
  // Each case's code page is set inside this ScopedProcess.
  ScopedProcess process;
  for (const TCase& c : cases) {
    SetSystemCodePage(c.CodePage);
    // At 120 pixels per inch, 8 points is round(13.33) = 13 and 9 points is 9 * 120 / 72 = 15,
    // matching the rows' heights.
    SetScreenFontDefaults(120);
    TFont font;
    EXPECT_EQ(font.Name(), c.Name) << c.CodePage;
    EXPECT_EQ(font.Height(), c.Height) << c.CodePage;
    EXPECT_EQ(font.Charset(), c.Charset) << c.CodePage;
  }
}

TEST(Font, SizeAndHeightConvertThroughPixelsPerInchRoundingHalvesAwayFromZero) {
  ScreenSettings settings(96, false);
  TFont font;
  // At 96, 14 pixels is 14 * 72 / 96 = 10.5 points, rounded away from zero to 11. Converting 11
  // back gives 14.67, so -15 rather than the original -14.
  font.SetHeight(-14);
  EXPECT_EQ(font.Size(), 11);  // 10.5
  font.SetSize(font.Size());
  EXPECT_EQ(font.Height(), -15);
  // A positive height gives a negative size: -10.5 rounds away from zero to -11.
  font.SetHeight(14);
  EXPECT_EQ(font.Size(), -11);
  font.SetPixelsPerInch(120);
  // 14 * 120 / 72 = 23.33, so -23.
  font.SetSize(14);
  EXPECT_EQ(font.Height(), -23);
}

TEST(Font, SizeOfTheLowestHeightDoesNotOverflow) {
  TFont font;
  font.SetPixelsPerInch(72);
  // At 72 pixels per inch a point is a pixel, so the size equals the height. INT32_MIN is the
  // extreme case, whose negation does not fit in an int.
  font.SetHeight(INT32_MIN);
  EXPECT_EQ(font.Size(), INT32_MIN);
}

TEST(Font, SettersNotifyOnlyWhenTheValueChanges) {
  TFont font;
  ChangeCounter changes(font);
  // Each setter gets the value already held or one that reduces to it. An empty name is ignored,
  // and charset + 256 keeps the same lowest eight bits, so nothing is notified.
  const std::vector<std::function<void()>> sameValue = {
      [&] { font.SetName(font.Name()); },
      [&] { font.SetHeight(font.Height()); },
      [&] { font.SetSize(font.Size()); },
      [&] { font.SetStyle(font.Style()); },
      [&] { font.SetPitch(font.Pitch()); },
      [&] { font.SetCharset(font.Charset()); },
      [&] { font.SetColor(font.Color()); },
      [&] { font.SetName(""); },
      [&] { font.SetCharset(font.Charset() + 256); },
  };
  for (const auto& set : sameValue) set();
  EXPECT_EQ(changes.Count, 0);

  const std::vector<std::function<void()>> newValue = {
      [&] { font.SetName("Arial"); },  [&] { font.SetHeight(-20); },
      [&] { font.SetSize(30); },       [&] { font.SetStyle({fsBold}); },
      [&] { font.SetPitch(fpFixed); }, [&] { font.SetCharset(204); },
      [&] { font.SetColor(clRed); },
  };
  // Each call changes the font once, so the count rises by exactly one per setter.
  for (std::size_t i = 0; i < newValue.size(); ++i) {
    newValue[i]();
    EXPECT_EQ(changes.Count, static_cast<int>(i + 1));
  }
}

TEST(Font, NameIsCutAtThirtyOneCharactersAndAnEmptyNameIsIgnored) {
  TFont font;
  // Longer names keep their first 31 bytes.
  font.SetName(std::string(40, 'n'));
  EXPECT_EQ(font.Name(), std::string(31, 'n'));
  // An empty name leaves the previous name rather than clearing it.
  font.SetName("");
  EXPECT_EQ(font.Name(), std::string(31, 'n'));
}

TEST(Font, NamesOfUtf8TextAreCutAtThirtyOneUtf16Units) {
  std::string cyrillic;
  // Forty two-byte UTF-8 sequences, each of which is one UTF-16 unit.
  for (int i = 0; i < 40; ++i) cyrillic += "\xD0\x96";
  TFont font;
  font.SetName(cyrillic, true);
  // 31 units of two bytes each keep 62 bytes.
  EXPECT_EQ(font.Name(), cyrillic.substr(0, 62));
  font.SetName(std::string(30, 'a') + "\xF0\x9F\x98\x80", true);  // the last takes two units
  // 30 units plus a two-unit character would make 32, so the whole character is dropped rather
  // than split.
  EXPECT_EQ(font.Name(), std::string(30, 'a'));
  // Read as single-byte text, the same bytes are cut at 31 bytes, in the middle of a sequence.
  font.SetName(cyrillic, false);
  EXPECT_EQ(font.Name(), cyrillic.substr(0, 31));
  {
    ScopedProcess process;
    SetTextIsUtf8(true);  // what the launcher sets for a Unicode menu
    // Without the second argument, SetName follows the process-wide UTF-8 setting, which is on
    // here.
    font.SetName(cyrillic);
  }
  // The name stored while the setting was on keeps its 62 bytes after the scope ends.
  EXPECT_EQ(font.Name(), cyrillic.substr(0, 62));
}

TEST(Font, PitchAndCharsetTakeTheLowestEightBits) {
  TFont font;
  // 0x102 keeps its low byte 0x02, which reads back as fpFixed.
  font.SetPitch(0x102);
  EXPECT_EQ(font.Pitch(), fpFixed);
  // -1 keeps 0xFF = 255, and 0x1CC keeps 0xCC = 204.
  font.SetCharset(-1);
  EXPECT_EQ(font.Charset(), 255);
  font.SetCharset(0x1CC);
  EXPECT_EQ(font.Charset(), 204);
}

TEST(Font, EqualDataIsSharedOnceAndReleasedWithTheLastFont) {
  // Fonts with equal data point at one registry entry. Changing a field moves a font to the entry
  // for its new data, adding that entry if needed and dropping the old one once no font refers to
  // it.
  TResourceManager& fonts = TResourceManager::Fonts();
  const std::size_t before = fonts.Count();
  {
    TFont a;
    TFont b;
    EXPECT_EQ(&a.Resource(), &b.Resource());
    const std::size_t withDefault = fonts.Count();
    a.SetName("Shared Face For Test");
    EXPECT_EQ(fonts.Count(), withDefault + 1);
    b.SetName("Shared Face For Test");
    EXPECT_EQ(&a.Resource(), &b.Resource());
    EXPECT_EQ(fonts.RefCount(a.Resource()), 2);
    EXPECT_EQ(fonts.Count(), withDefault);  // nobody holds the default data any more
    // Now the fonts differ: a keeps the named entry alone, and b adds an italic one.
    b.SetStyle({fsItalic});
    EXPECT_NE(&a.Resource(), &b.Resource());
    EXPECT_EQ(fonts.RefCount(a.Resource()), 1);
    EXPECT_EQ(fonts.Count(), withDefault + 1);
  }
  // Destroying both fonts releases every entry they added.
  EXPECT_EQ(fonts.Count(), before);
}

TEST(Font, ColorAndPixelsPerInchAreNotPartOfTheSharedData) {
  TFont a;
  TFont b;
  // Colour and pixels per inch are held by each TFont, so changing them leaves a on b's shared
  // entry.
  a.SetColor(clRed);
  a.SetPixelsPerInch(120);
  EXPECT_EQ(&a.Resource(), &b.Resource());
}

TEST(Font, AssignTakesDataAndColorAndKeepsThePointSizeAcrossPixelsPerInch) {
  TFont source;
  source.SetName("Times New Roman");
  source.SetHeight(-19);
  source.SetStyle({fsBold});
  source.SetColor(clYellow);

  TFont sameDpi;
  ChangeCounter changes(sameDpi);
  // Assign shares the source's entry and copies its colour, notifying once for each.
  sameDpi.Assign(source);
  EXPECT_EQ(&sameDpi.Resource(), &source.Resource());
  EXPECT_EQ(sameDpi.Color(), clYellow);
  EXPECT_EQ(changes.Count, 2);  // data, colour

  TFont otherDpi;
  otherDpi.SetPixelsPerInch(120);
  // At another resolution Assign keeps the point size and recomputes the height. Source's -19 at
  // 96 is 14.25, rounded to 14 points, and 14 * 120 / 72 = 23.33 gives -23.
  otherDpi.Assign(source);
  EXPECT_EQ(otherDpi.Size(), source.Size());
  EXPECT_EQ(otherDpi.Height(), -23);
  EXPECT_EQ(otherDpi.Name(), "Times New Roman");
  EXPECT_EQ(otherDpi.PixelsPerInch(), 120);
}

TEST(Font, DescriptionForThePlatformFont) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-19);
  font.SetStyle({fsBold, fsUnderline});
  font.SetPitch(fpVariable);
  font.SetCharset(204);
  FontDescription d = font.Resource().Description();
  EXPECT_EQ(d.Height, -19);
  // Bold maps to weight 700, and to 400 when absent. The other styles become separate flags.
  EXPECT_EQ(d.Weight, 700);
  EXPECT_FALSE(d.Italic);
  EXPECT_TRUE(d.Underline);
  EXPECT_FALSE(d.StrikeOut);
  EXPECT_EQ(d.Pitch, fpVariable);
  EXPECT_EQ(d.Charset, 204);
  EXPECT_EQ(d.Face, "Arial");

  font.SetStyle({fsItalic, fsStrikeOut});
  // The name "default", in any letter case, leaves the description's face empty.
  font.SetName("dEfAuLt");
  d = font.Resource().Description();
  EXPECT_EQ(d.Weight, 400);
  EXPECT_TRUE(d.Italic);
  EXPECT_TRUE(d.StrikeOut);
  EXPECT_EQ(d.Face, "");
}

TEST(Font, PlatformFontIsMadeOnceAndSharedByEqualFonts) {
  TFont a;
  a.SetName("Platform Slot Test");
  TFont b;
  b.SetName("Platform Slot Test");
  int made = 0;
  // Counts calls to the factory and returns a stub that remembers the description it got.
  const TFont::TPlatformFontFactory factory = [&made](const FontDescription& d) {
    ++made;
    return std::make_unique<StubPlatformFont>(d);
  };
  // No platform font exists until Handle first asks for one.
  EXPECT_FALSE(a.Resource().PlatformFontSlot());
  PlatformFont& first = a.Handle(factory);
  // b shares a's data, so it finds the platform font already in the slot and the factory is not
  // called again.
  PlatformFont& second = b.Handle(factory);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(static_cast<StubPlatformFont&>(first).Description.Face, "Platform Slot Test");
}

TEST(FontStyles, SetOperations) {
  // Bits follow the style order, with bold at bit 0, italic at bit 1 and strike-out at bit 3. So
  // {bold, strike-out} is 0b1001 and {italic, strike-out} is 0b1010.
  TFontStyles styles{fsBold, fsStrikeOut};
  EXPECT_EQ(styles.Bits(), 0b1001);
  EXPECT_TRUE(styles.Contains(fsBold));
  EXPECT_FALSE(styles.Contains(fsItalic));
  styles.Exclude(fsBold);
  styles.Include(fsItalic);
  EXPECT_EQ(styles, TFontStyles::FromBits(0b1010));
}
