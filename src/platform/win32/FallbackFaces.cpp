/*
 * Maps a character to the fallback faces of its script and turns a font-link list into face names.
 * A sorted table of code-point ranges gives each script a key and up to four faces. EntryOf finds
 * a character's row, and ScriptLetter, FallbackScriptOf and FallbackFaces all go through it.
 * FallbackFaces puts the linked faces first and appends the table's faces, with AddOnce dropping
 * any name already present in another letter case.
 */
#include "platform/win32/FallbackFaces.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

// One table row: an inclusive range of code points, its script key and its faces in order of
// preference.
struct ScriptFaces {
  char32_t First;
  char32_t Last;
  int Script;
  std::array<const wchar_t*, 4> Faces;  // null-terminated when shorter
};

// Sorted by range. Scripts that share faces share a key, so one fallback serves them all.
enum Script {
  Hebrew,
  Arabic,
  Syriac,
  Thaana,
  Devanagari,
  Bengali,
  Gurmukhi,
  Gujarati,
  Oriya,
  Tamil,
  Telugu,
  Kannada,
  Malayalam,
  Sinhala,
  Thai,
  Lao,
  Tibetan,
  Myanmar,
  Khmer,
  Mongolian,
  Emoji
};

// Rows must stay in ascending order without overlap, because EntryOf takes the first row whose
// Last is at or above the character; a row with fewer faces leaves its remaining slots null.
constexpr ScriptFaces Table[] = {
    {0x0590, 0x05FF, Hebrew, {L"Segoe UI", L"Tahoma"}},
    {0x0600, 0x06FF, Arabic, {L"Segoe UI", L"Tahoma"}},
    {0x0700, 0x074F, Syriac, {L"Segoe UI Historic", L"Estrangelo Edessa"}},
    {0x0750, 0x077F, Arabic, {L"Segoe UI", L"Tahoma"}},
    {0x0780, 0x07BF, Thaana, {L"MV Boli"}},
    {0x08A0, 0x08FF, Arabic, {L"Segoe UI", L"Tahoma"}},
    {0x0900, 0x097F, Devanagari, {L"Nirmala UI", L"Mangal", L"Lohit Devanagari"}},
    {0x0980, 0x09FF, Bengali, {L"Nirmala UI", L"Vrinda"}},
    {0x0A00, 0x0A7F, Gurmukhi, {L"Nirmala UI", L"Raavi"}},
    {0x0A80, 0x0AFF, Gujarati, {L"Nirmala UI", L"Shruti"}},
    {0x0B00, 0x0B7F, Oriya, {L"Nirmala UI", L"Kalinga"}},
    {0x0B80, 0x0BFF, Tamil, {L"Nirmala UI", L"Latha"}},
    {0x0C00, 0x0C7F, Telugu, {L"Nirmala UI", L"Gautami"}},
    {0x0C80, 0x0CFF, Kannada, {L"Nirmala UI", L"Tunga"}},
    {0x0D00, 0x0D7F, Malayalam, {L"Nirmala UI", L"Kartika"}},
    {0x0D80, 0x0DFF, Sinhala, {L"Nirmala UI", L"Iskoola Pota"}},
    {0x0E00, 0x0E7F, Thai, {L"Leelawadee UI", L"Leelawadee", L"Tahoma", L"Garuda"}},
    {0x0E80, 0x0EFF, Lao, {L"Leelawadee UI", L"Lao UI", L"DokChampa"}},
    {0x0F00, 0x0FFF, Tibetan, {L"Microsoft Himalaya"}},
    {0x1000, 0x109F, Myanmar, {L"Myanmar Text"}},
    {0x1780, 0x17FF, Khmer, {L"Leelawadee UI", L"Khmer UI", L"DaunPenh"}},
    {0x1800, 0x18AF, Mongolian, {L"Mongolian Baiti"}},
    {0x2600, 0x27BF, Emoji, {L"Segoe UI Emoji", L"Segoe UI Symbol"}},
    {0xFB1D, 0xFB4F, Hebrew, {L"Segoe UI", L"Tahoma"}},
    {0xFB50, 0xFDFF, Arabic, {L"Segoe UI", L"Tahoma"}},
    {0xFE70, 0xFEFF, Arabic, {L"Segoe UI", L"Tahoma"}},
    {0x1F000, 0x1FAFF, Emoji, {L"Segoe UI Emoji", L"Segoe UI Symbol"}},
};

const ScriptFaces* EntryOf(char32_t c) {
  // The first row ending at or after c is the only one that can hold it, and c is inside only if
  // it is also at or past First: 0x0780 finds the Thaana row, while 0x07C0 finds the row starting
  // at 0x08A0 and so gets null.
  const auto* entry = std::find_if(std::begin(Table), std::end(Table),
                                   [c](const ScriptFaces& e) { return c <= e.Last; });
  return entry != std::end(Table) && c >= entry->First ? entry : nullptr;
}

bool SameFace(std::wstring_view a, std::wstring_view b) {
  // Equal only when the lengths are equal, comparing each unit by its lower-case form.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
  });
}

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

void AddOnce(std::vector<std::wstring>& faces, std::wstring_view face) {
  if (face.empty()) return;
  for (const std::wstring& known : faces) {
    if (SameFace(known, face)) return;
  }
  faces.emplace_back(face);
}

}  // namespace

std::vector<std::wstring> FontLinkFaces(std::wstring_view links) {
  std::vector<std::wstring> faces;
  while (!links.empty()) {
    // Each entry ends at the next null or at the end of the view, so a list without a final null
    // still yields its last entry; empty entries from doubled nulls have no comma and are skipped.
    const std::size_t end = std::min(links.find(L'\0'), links.size());
    const std::wstring_view entry = links.substr(0, end);
    links.remove_prefix(std::min(end + 1, links.size()));
    const std::size_t comma = entry.find(L',');
    if (comma == std::wstring_view::npos) continue;
    // Only the text between the first and second comma names the face: "a.ttf,Face Two,128,96"
    // gives "Face Two", and "a.ttf,Face One" gives the whole rest.
    const std::wstring_view rest = entry.substr(comma + 1);
    AddOnce(faces, Trimmed(rest.substr(0, rest.find(L','))));
  }
  return faces;
}

int FallbackScriptOf(char32_t c) {
  const ScriptFaces* entry = EntryOf(c);
  return entry ? entry->Script : -1;
}

char32_t ScriptLetter(std::u32string_view item) {
  // An empty item has no letter, and 0 tells the caller so.
  if (item.empty()) return 0;
  for (char32_t c : item) {
    if (EntryOf(c)) return c;
  }
  for (char32_t c : item) {
    if (c >= 0x80) return c;
  }
  return item.front();
}

std::vector<std::wstring> FallbackFaces(std::wstring_view links, char32_t letter) {
  std::vector<std::wstring> faces = FontLinkFaces(links);
  if (const ScriptFaces* entry = EntryOf(letter)) {
    for (const wchar_t* face : entry->Faces) {
      if (face) AddOnce(faces, face);
    }
  }
  return faces;
}
