/*
 * Tests the text form of a font, "name,size,styles,pitch,colour,charset", and its parse back into
 * a TFont. Size is given in points and converted to and from pixel height through the screen's
 * pixels per inch. ScreenAt therefore pins that value for a scope. StringToFont applies fields in
 * order and keeps the fields applied before a bad one. It notifies OnChange once per call.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "profile/FontText.h"

namespace {

// Saves the current pixels per inch before setting the new value and restores it on destruction,
// so a failed assertion cannot carry the setting into later tests.
class ScreenAt {
 public:
  explicit ScreenAt(int pixelsPerInch) : Old_(ScreenPixelsPerInch()) {
    SetScreenPixelsPerInch(pixelsPerInch);
  }
  ~ScreenAt() { SetScreenPixelsPerInch(Old_); }

 private:
  int Old_;
};

}  // namespace

TEST(FontText, StylesToStringInFixedOrder) {
  EXPECT_EQ(FontStylesToString({}), "");
  EXPECT_EQ(FontStylesToString({fsStrikeOut, fsBold}), "BS");
  EXPECT_EQ(FontStylesToString({fsBold, fsItalic, fsUnderline, fsStrikeOut}), "BIUS");
}

// Each of the letters B, I, U and S is looked for anywhere in the text, in any case. "Underline"
// therefore also holds an 'i', and "StrikeOut" holds 'i' and 'u'.
TEST(FontText, StringToFontStylesLooksForTheLettersAnywhere) {
  struct Row {
    const char* text;
    TFontStyles expected;
  };
  const Row rows[] = {
      {"", {}},
      {"bi", {fsBold, fsItalic}},
      {"Bold", {fsBold}},
      {"Underline", {fsUnderline, fsItalic}},
      {"StrikeOut", {fsStrikeOut, fsItalic, fsUnderline}},
      {"xyz", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(StringToFontStyles(row.text), row.expected) << row.text;
}

TEST(FontText, FontToString) {
  ScreenAt screen(96);
  TFont font;
  EXPECT_EQ(FontToString(font), "MS Sans Serif,8,,0,clWindowText,1");
  font.SetName("Times New Roman");
  // At 96 ppi, -19 pixels is 19*72/96 = 14.25 points, written as 14.
  font.SetHeight(-19);
  font.SetStyle({fsBold});
  font.SetColor(clYellow);
  font.SetCharset(204);
  EXPECT_EQ(FontToString(font), "Times New Roman,14,B,0,clYellow,204");
  // A pitch of 0x85 is written as 5.
  font.SetPitch(0x85);
  EXPECT_EQ(FontToString(font), "Times New Roman,14,B,5,clYellow,204");
}

TEST(FontText, StringToFontAppliesFieldsInOrder) {
  ScreenAt screen(96);
  struct Row {
    const char* text;
    const char* expected;  // FontToString afterwards, from a default font
  };
  const Row rows[] = {
      {"Times New Roman,14,B,0,clYellow,204", "Times New Roman,14,B,0,clYellow,204"},
      {"Arial", "Arial,8,,0,clWindowText,1"},
      {"Arial;12;BI", "Arial,12,BI,0,clWindowText,1"},
      {"Arial,,B", "Arial,8,B,0,clWindowText,1"},
      {",14", "MS Sans Serif,14,,0,clWindowText,1"},
      {"Arial,12,B,0,pink,204", "Arial,12,B,0,clWindowText,1"},
      {"Arial,12,B,0,clRed,RUSSIAN_CHARSET", "Arial,12,B,0,clRed,1"},
      {"Arial,12,Underline", "Arial,12,IU,0,clWindowText,1"},
      {"Arial,12,B,0,clRed,204,extra,fields", "Arial,12,B,0,clRed,204"},
      {"Arial,12,B,", "Arial,12,B,0,clWindowText,1"},
      {"Arial,12,B,0,", "Arial,12,B,0,clWindowText,1"},
      {"Arial,12,B,0,,204", "Arial,12,B,0,clWindowText,1"},
      {"Arial,12,,1", "Arial,12,,1,clWindowText,1"},
      {" \t Arial \x01, 12 ;\tb\t,2,  $000000FF ,  0", "Arial,12,B,2,clRed,0"},
      {"Arial,12x", "Arial,8,,0,clWindowText,1"},
      {"Arial,x12", "Arial,18,,0,clWindowText,1"},
      {"", "MS Sans Serif,8,,0,clWindowText,1"},
  };
  for (const Row& row : rows) {
    TFont font;
    try {
      StringToFont(row.text, font);
    } catch (const EConvertError&) {
    }
    EXPECT_EQ(FontToString(font), row.expected) << row.text;
  }
}

TEST(FontText, StringToFontNotifiesOnceEvenWhenItFails) {
  // OnChange must fire exactly once whether the parse succeeds, throws on "pink", or gets empty
  // text. The handler must still be set afterwards.
  for (const char* text : {"Arial,12,BI,1,clRed,204", "Arial,12,B,0,pink,204", ""}) {
    TFont font;
    int changes = 0;
    font.OnChange = [&](TGraphicsObject* sender) {
      EXPECT_EQ(sender, &font);
      ++changes;
    };
    try {
      StringToFont(text, font);
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'pink' is not a valid integer value");
    }
    EXPECT_EQ(changes, 1) << text;
    ASSERT_TRUE(font.OnChange) << text;
  }
}

TEST(FontText, SizesAcrossPixelsPerInch) {
  {
    ScreenAt screen(120);
    TFont font;
    StringToFont("Times New Roman,14,B,0,clYellow,204", font);
    // At 120 ppi, 14 points is 14*120/72 = 23.3 pixels, so the height is -23.
    EXPECT_EQ(font.Height(), -23);
  }
  ScreenAt screen(96);
  TFont font;
  font.SetHeight(-14);
  StringToFont(FontToString(font), font);
  // At 96 ppi, -14 pixels is 10.5 points, written as 11. Reading that back gives 11*96/72 = 14.67
  // pixels, or -15, so the round trip changes the height.
  EXPECT_EQ(font.Height(), -15);
}

TEST(FontText, LongFaceNamesAreCut) {
  TFont font;
  StringToFont(std::string(40, 'F') + ",9", font);
  // The 40-character name is cut to 31.
  EXPECT_EQ(font.Name(), std::string(31, 'F'));
}

TEST(FontText, CharsetIdentifiers) {
  EXPECT_EQ(CharsetToIdent(204), "RUSSIAN_CHARSET");
  EXPECT_EQ(CharsetToIdent(1), "DEFAULT_CHARSET");
  // Charset 3 has no identifier, while identifiers are matched in any case.
  EXPECT_EQ(CharsetToIdent(3), std::nullopt);
  EXPECT_EQ(IdentToCharset("russian_charset"), 204);
  EXPECT_EQ(IdentToCharset("OEM_CHARSET"), 255);
  EXPECT_EQ(IdentToCharset("RUSSIAN"), std::nullopt);
}
