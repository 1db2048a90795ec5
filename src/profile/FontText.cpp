/*
 * Turns a font into and out of its "face,size,styles,pitch,colour,charset" text. SplitFontText
 * cuts the text into trimmed fields, and ApplyFontField applies each one by its 1-based position.
 * StringToFont wraps that pass so that OnChange is held back and fires once at the end, even when
 * a field throws. Styles are written as letters from StyleLetters, and colours go through
 * ColorText. The charset-name table is kept apart from the numeric charset field.
 */
#include "profile/FontText.h"

#include <algorithm>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/Format.h"
#include "profile/ColorText.h"
#include "profile/IntegerText.h"

namespace {

constexpr struct {
  TFontStyle Style;
  char Letter;
} StyleLetters[] = {{fsBold, 'B'}, {fsItalic, 'I'}, {fsUnderline, 'U'}, {fsStrikeOut, 'S'}};

constexpr struct {
  TFontCharset Charset;
  const char* Name;
} CharsetIdents[] = {
    {0, "ANSI_CHARSET"},     {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},     {128, "SHIFTJIS_CHARSET"},   {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},  {134, "GB2312_CHARSET"},     {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},  {162, "TURKISH_CHARSET"},    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"},     {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},   {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

std::string_view TrimControlAndSpace(std::string_view text) {
  // Bytes 0 to 32 are trimmed, which covers control characters and space. Bytes of 128 and above,
  // as in UTF-8 names, are kept.
  const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

// The text from position up to the next "," or ";"; position moves past that delimiter.
std::string_view ExtractSubstr(std::string_view text, std::size_t& position) {
  // A missing delimiter clamps end to the text's size, so position becomes size+1 and ends the
  // caller's loop. For example, with "Arial,10" read from position 6, end is 8, the field is "10",
  // and position becomes 9.
  const std::size_t end = std::min(text.find_first_of(",;", position), text.size());
  const std::string_view field = text.substr(position, end - position);
  position = end + 1;
  return field;
}

void ApplyFontField(int number, std::string_view field, TFont& font, TTextEncoding encoding) {
  switch (number) {
    case 1:
      // An empty face field keeps the current name. The flag is true only for UTF-8 text.
      if (!field.empty()) font.SetName(std::string(field), encoding == teUtf8);
      break;
    case 2:
      // A size that does not parse keeps the font's current size; the same holds for pitch and
      // charset below.
      font.SetSize(ParseIntegerDef(field, font.Size()));
      break;
    case 3:
      font.SetStyle(StringToFontStyles(std::string(field)));
      break;
    case 4:
      font.SetPitch(ParseIntegerDef(field, font.Pitch()));
      break;
    case 5:
      // This is the only field that can throw, because StrToColor raises EConvertError on unknown
      // text.
      font.SetColor(StrToColor(std::string(field)));
      break;
    case 6:
      font.SetCharset(ParseIntegerDef(field, font.Charset()));
      break;
    // Fields after the sixth are ignored.
    default:
      break;
  }
}

}  // namespace

std::vector<std::string_view> SplitFontText(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  // Once the last delimiter is consumed, position equals the size and the loop stops, so "Arial,"
  // gives one field. "Arial,,B" still gives an empty second field, which leaves the size as it
  // was.
  while (position < text.size())
    fields.push_back(TrimControlAndSpace(ExtractSubstr(text, position)));
  return fields;
}

std::string FontStylesToString(TFontStyles styles) {
  std::string text;
  for (const auto& row : StyleLetters) {
    if (styles.Contains(row.Style)) text += row.Letter;
  }
  return text;
}

TFontStyles StringToFontStyles(const std::string& text) {
  TFontStyles styles;
  for (char c : text) {
    const char upper = UpperAscii(c);
    for (const auto& row : StyleLetters) {
      // Every character is checked against all four letters. Other characters are ignored, and a
      // repeated letter is harmless.
      if (upper == row.Letter) styles.Include(row.Style);
    }
  }
  return styles;
}

std::string FontToString(const TFont& font) {
  return FormatMessage(
      "%s,%d,%s,%d,%s,%d",
      {font.Name(), std::int64_t{font.Size()}, FontStylesToString(font.Style()),
       std::int64_t{font.Pitch() & 0x7F}, ColorToStr(font.Color()), std::int64_t{font.Charset()}});
}

void StringToFont(const std::string& text, TFont& font, TTextEncoding encoding) {
  // The handler is moved out so the setters do not each fire it. It is put back before any
  // rethrow, so a failing field leaves the handler in place.
  TGraphicsObject::TChangeEvent saved = std::move(font.OnChange);
  font.OnChange = nullptr;
  const auto restoreAndNotify = [&] {
    font.OnChange = std::move(saved);
    // The font notifies once, even when no field changed anything.
    if (font.OnChange) font.OnChange(&font);
  };
  try {
    int number = 0;
    for (std::string_view field : SplitFontText(text))
      ApplyFontField(++number, field, font, encoding);
  } catch (...) {
    restoreAndNotify();
    throw;
  }
  restoreAndNotify();
}

std::optional<std::string_view> CharsetToIdent(TFontCharset charset) {
  for (const auto& row : CharsetIdents) {
    if (row.Charset == charset) return row.Name;
  }
  return std::nullopt;
}

std::optional<TFontCharset> IdentToCharset(std::string_view ident) {
  for (const auto& row : CharsetIdents) {
    if (EqualsIgnoringAsciiCase(row.Name, ident)) return row.Charset;
  }
  return std::nullopt;
}
