/*
 * Converts colours to and from text through one table of identifier names. A colour that has a
 * name is written as that name; any other colour is written as "$" and eight hex digits. Reading
 * tries a name first and integer text second. Every lookup is a linear scan of the table, so where
 * two rows match, the earlier row decides the result.
 */
#include "profile/ColorText.h"

#include <cstdio>

#include "base/AsciiCase.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "profile/IntegerText.h"

namespace {

struct TColorIdent {
  TColor Value;
  const char* Name;
};

// Row order matters. It decides which name wins when two identifiers share a value, and it is the
// order that ColorIdentNames returns.
constexpr TColorIdent ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
};

}  // namespace

std::optional<std::string_view> ColorToIdent(TColor color) {
  for (const TColorIdent& row : ColorIdents) {
    if (row.Value == color) return row.Name;
  }
  return std::nullopt;
}

std::optional<TColor> IdentToColor(std::string_view ident) {
  for (const TColorIdent& row : ColorIdents) {
    // Case is ignored only for ASCII letters, so "CLYELLOW" and "clyellow" both give clYellow.
    if (EqualsIgnoringAsciiCase(row.Name, ident)) return row.Value;
  }
  return std::nullopt;
}

std::vector<std::string_view> ColorIdentNames() {
  std::vector<std::string_view> names;
  // The views point into the table's string literals, so they stay valid for the whole program.
  for (const TColorIdent& ident : ColorIdents) names.emplace_back(ident.Name);
  return names;
}

std::string ColorToStr(TColor color) {
  if (const auto ident = ColorToIdent(color)) return std::string(*ident);
  char text[16];
  // For example, a colour with the pattern 0x00FF8000 and no name gives "$00FF8000". Sixteen bytes
  // holds the "$", eight digits and the terminator.
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

TColor StrToColor(const std::string& text) {
  // A name is tried before a number. Text that is neither a name nor something ParseInteger
  // accepts throws EConvertError, with the invalid-integer message naming the text.
  if (const auto color = IdentToColor(text)) return *color;
  if (const auto number = ParseInteger(text)) return *number;
  throw EConvertError(FormatMessage(Messages::SInvalidInteger, {text}));
}
