/*
 * Tests the conversion of colours to text and back. ColorToStr writes a cl name where one exists
 * and otherwise "$" with eight uppercase hex digits. StrToColor takes names in any case and
 * integers written with "$", "0x" or "x", or in decimal. Any text it cannot take throws
 * EConvertError carrying one fixed integer message.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "profile/ColorText.h"

TEST(ColorText, ColorToStrNamesOrWritesEightHexDigits) {
  struct Row {
    TColor color;
    const char* expected;
  };
  const Row rows[] = {
      {0x0000FFFF, "clYellow"},
      {0, "clBlack"},
      {clNone, "clNone"},
      {clInfoBk, "clInfoBk"},
      {clWindowText, "clWindowText"},
      {-1, "$FFFFFFFF"},
      {0x00404040, "$00404040"},
      {SystemColor(25), "$80000019"},
  };
  for (const Row& row : rows) EXPECT_EQ(ColorToStr(row.color), row.expected) << row.color;
}

TEST(ColorText, StrToColorTakesNamesWithoutRegardToCaseAndIntegerTexts) {
  struct Row {
    const char* text;
    TColor expected;
  };
  const Row rows[] = {
      {"clyellow", 0x0000FFFF}, {"CLYELLOW", 0x0000FFFF},  {"clYellow", 0x0000FFFF},
      {"$000000FF", clRed},     {"0xFF", clRed},           {"x0000ff", clRed},
      {"255", clRed},           {"$00FF0000", clBlue},     {"16711680", clBlue},
      {"$80000005", clWindow},  {"-2147483643", clWindow}, {"cl3ddkshadow", cl3DDkShadow},
  };
  for (const Row& row : rows) EXPECT_EQ(StrToColor(row.text), row.expected) << row.text;
}

TEST(ColorText, StrToColorFailsWithTheConversionMessage) {
  // A leading blank, a '#' prefix, an unknown cl name, two numbers and the empty text all fail.
  for (const char* text : {"yellow", "#FF0000", "clPink", "1 2", "", " clRed"}) {
    try {
      StrToColor(text);
      ADD_FAILURE() << text;
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(ColorText, EveryIdentifierReadsBackToItsValue) {
  // Every system colour from 0 to 24 must survive ColorToStr followed by StrToColor.
  for (TColor color = SystemColor(0); color <= SystemColor(24); ++color) {
    EXPECT_EQ(StrToColor(ColorToStr(color)), color);
  }
  EXPECT_EQ(IdentToColor("clNone"), clNone);
  EXPECT_EQ(ColorToIdent(0x123456), std::nullopt);
}
