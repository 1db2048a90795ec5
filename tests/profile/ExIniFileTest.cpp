/*
 * Tests TExIniFile's typed reads of colours and fonts. A subclass records each default text that
 * the typed reads hand to ReadString. This shows that ReadColor and ReadFont turn their default
 * into text and look it up through the virtual ReadString. Text that fails to convert gives back
 * the default. Face names read from UTF-8, UTF-16 and 8-bit files are checked against a
 * 31-character cut.
 */
#include <gtest/gtest.h>

#include "profile/ExIniFile.h"
#include "profile/FontText.h"
#include "profile/UnicodeMenus.h"
#include "support/TempDir.h"

namespace {

// Records the default texts a read asks the lookup for.
class RecordingIniFile : public TExIniFile {
 public:
  using TExIniFile::TExIniFile;
  // Appends the default and then defers to the base, so Defaults lists the lookups in call order.
  // Defaults is mutable because reads are const.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override {
    Defaults.push_back(defaultValue);
    return TExIniFile::ReadString(section, key, defaultValue);
  }
  mutable std::vector<std::string> Defaults;
};

}  // namespace

TEST(ExIniFile, ReadColorFallsBackToTheDefault) {
  TempDir dir;
  const RecordingIniFile ini(dir.Write("menu.sfa",
                                       "[S]\nName=clyellow\nHex=0xFF\nBad=yellow\nEmpty=\n"
                                       "Pink=clPink\nTwo=1 2\nSys=$80000005\n"));
  struct Row {
    const char* key;
    TColor expected;
  };
  // The unknown name, the empty text, "clPink" and "1 2" all fall back to clGreen, as does a
  // missing key.
  for (const Row row :
       {Row{"Name", clYellow}, Row{"Hex", clRed}, Row{"Bad", clGreen}, Row{"Empty", clGreen},
        Row{"Pink", clGreen}, Row{"Two", clGreen}, Row{"Sys", clWindow}, Row{"Missing", clGreen}}) {
    EXPECT_EQ(ini.ReadColor("S", row.key, clGreen), row.expected) << row.key;
  }
  ini.Defaults.clear();
  EXPECT_EQ(ini.ReadColor("S", "Missing", 0), 0);
  // A default of 0 is passed down as its name "clBlack", in a single lookup.
  EXPECT_EQ(ini.Defaults, std::vector<std::string>{"clBlack"});
}

TEST(ExIniFile, ReadFontChangesTheFontInPlace) {
  TempDir dir;
  const RecordingIniFile ini(
      dir.Write("menu.sfa", "[S]\nGood=Arial;12;BI\nBad=Arial,12,B,0,pink,204\n"));
  TFont font;
  const std::string ownText = FontToString(font);
  // ReadFont returns the font it was given. For a missing key the font's own text is the default,
  // so the font comes back unchanged.
  EXPECT_EQ(&ini.ReadFont("S", "Missing", font), &font);
  EXPECT_EQ(FontToString(font), ownText);
  EXPECT_EQ(ini.Defaults, std::vector<std::string>{ownText});

  int changes = 0;
  font.OnChange = [&](TGraphicsObject*) { ++changes; };
  // The bad colour fails partway through: the name, size and style before it are kept, the colour
  // and charset stay as they were, and OnChange fires once.
  ini.ReadFont("S", "Bad", font);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Size(), 12);
  EXPECT_EQ(font.Style(), TFontStyles{fsBold});
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_EQ(font.Charset(), 1);
  EXPECT_EQ(changes, 1);

  TFont other;
  ini.ReadFont("S", "Good", other);
  EXPECT_EQ(other.Style(), (TFontStyles{fsBold, fsItalic}));
}

// As the desktop's wide calls count: UTF-16 code units, a character never split; 8-bit menus
// count bytes.
TEST(ExIniFile, FaceNamesAreCutAt31Characters) {
  // keptUnits is the number of UTF-16 code units a row keeps under the 31-unit cut. Each row is
  // read from a UTF-8 file and from a UTF-16 LE file.
  for (const UnicodeCutRow& row : UnicodeCutRows(MaxFontNameLength)) {
    const std::u16string text = u"[S]\nFont=" + row.text + u",9\n";
    for (const std::string& file : {Utf8File(text), Utf16LeFile(text)}) {
      TempDir dir;
      const TExIniFile ini(dir.Write("menu.sfa", file));
      TFont font;
      ini.ReadFont("S", "Font", font);
      EXPECT_EQ(font.Name(), Utf8Of(row.text.substr(0, row.keptUnits))) << row.name;
      EXPECT_EQ(font.Size(), 9) << row.name;
    }
  }
  TempDir dir;
  // An 8-bit file without a mark is cut by bytes, so 40 copies of one high byte leave 31.
  const TExIniFile ansi(dir.Write("menu.sfa", "[S]\nFont=" + std::string(40, '\xC6') + ",9\n"));
  TFont font;
  ansi.ReadFont("S", "Font", font);
  EXPECT_EQ(font.Name(), std::string(31, '\xC6'));
}
