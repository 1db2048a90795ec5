/*
 * Converts between 8-bit text in a code page, UTF-16 and code points through the system's
 * MultiByteToWideChar and WideCharToMultiByte. Widening first tries the whole text strictly and
 * only on failure walks it one character at a time, so that one bad byte costs one U+FFFD.
 * Narrowing always goes one UTF-16 character or surrogate pair at a time, so that a character the
 * code page lacks becomes "?". The symbol code page is mapped by hand onto U+F000 to U+F0FF. Wide
 * and Narrow use the process's text code page, the path functions UTF-8.
 */
#include "platform/win32/Win32Text.h"

#include "platform/win32/SystemHeaders.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace {

constexpr wchar_t Replacement = 0xFFFD;

int ToInt(std::size_t size) {
  // The system calls take int lengths, so longer text is cut at 0x7FFFFFFF.
  return static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF));
}

// The whole text when every byte decodes; nothing otherwise.
bool WidenStrict(std::string_view text, int codePage, std::wstring& out) {
  const DWORD flags = MB_ERR_INVALID_CHARS;
  // The first call only measures, the second fills; with MB_ERR_INVALID_CHARS any invalid byte
  // fails the whole call.
  const int length = MultiByteToWideChar(static_cast<UINT>(codePage), flags, text.data(),
                                         ToInt(text.size()), nullptr, 0);
  if (length <= 0) return false;
  out.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(static_cast<UINT>(codePage), flags, text.data(), ToInt(text.size()),
                      out.data(), length);
  return true;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  // Continuation bytes 0x80 to 0xBF count as one, so a stray one fails on its own; for example,
  // 0xE2 gives 3.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// How many bytes the character at text[at] takes: double-byte characters by the code page's
// lead bytes, UTF-8 by its lead byte.
std::size_t CharacterLength(std::string_view text, std::size_t at, int codePage) {
  const auto byte = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (codePage == CP_UTF8) {
    length = Utf8SequenceLength(byte);
  } else if (IsDBCSLeadByteEx(static_cast<UINT>(codePage), byte)) {
    length = 2;
  }
  // Clipped to the bytes that are left, so a lead byte at the end gives a short piece that fails
  // and becomes U+FFFD.
  return std::min(length, text.size() - at);
}

// Character by character, so one bad byte costs one replacement, not the whole text.
std::wstring WidenLenient(std::string_view text, int codePage) {
  std::wstring out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(text, at, codePage);
    std::wstring one;
    if (WidenStrict(text.substr(at, length), codePage, one)) {
      out += one;
      at += length;
    } else {
      out += Replacement;
      // Only one byte is skipped, so the bytes after it get their own try: for UTF-8 "\xE2A",
      // length 3 is clipped to 2, that piece fails and gives U+FFFD, then "A" decodes, giving
      // U+FFFD followed by "A".
      ++at;
    }
  }
  return out;
}

std::u32string ToCodePoints(std::wstring_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // A high surrogate joins only a low one right after it; unpaired surrogates pass through as
    // they are.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out += 0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      ++i;
    } else {
      out += unit;
    }
  }
  return out;
}

std::wstring ToUtf16(std::u32string_view text) {
  std::wstring out;
  for (char32_t c : text) {
    // Values above U+10FFFF and surrogate values cannot be written in UTF-16.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += Replacement;
    } else if (c >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return out;
}

// One character at a time, so that what the code page lacks becomes "?" and not the
// system's best-fit neighbour.
std::string NarrowCharacter(std::wstring_view one, int codePage) {
  BOOL usedDefault = FALSE;
  const bool utf8 = codePage == CP_UTF8;
  char buffer[8];
  // Eight bytes hold one character or one pair in any code page. For UTF-8 the system accepts
  // neither the best-fit flag nor usedDefault, so both are left out.
  const int length = WideCharToMultiByte(
      static_cast<UINT>(codePage), utf8 ? 0 : WC_NO_BEST_FIT_CHARS, one.data(), ToInt(one.size()),
      buffer, sizeof buffer, nullptr, utf8 ? nullptr : &usedDefault);
  if (length <= 0 || usedDefault) return "?";
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

std::wstring WidenText(std::string_view text, int codePage) {
  std::wstring out;
  if (text.empty() || WidenStrict(text, codePage, out)) return out;
  return WidenLenient(text, codePage);
}

std::string NarrowText(std::wstring_view text, int codePage) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A pair is sent whole, so the code page sees the character it makes.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
    out += NarrowCharacter(text.substr(i, pair ? 2 : 1), codePage);
    if (pair) ++i;
  }
  return out;
}

std::u32string DecodeCodePage(std::string_view text, int codePage) {
  // Each byte becomes U+F000 plus the byte, and EncodeCodePage keeps only the low 8 bits, so
  // U+F041 turns back into 0x41.
  if (codePage == CP_SYMBOL) {
    std::u32string out;
    for (unsigned char byte : text) out += static_cast<char32_t>(0xF000 + byte);
    return out;
  }
  return ToCodePoints(WidenText(text, codePage));
}

std::string EncodeCodePage(std::u32string_view text, int codePage) {
  if (codePage == CP_SYMBOL) {
    std::string out;
    for (char32_t c : text) out += static_cast<char>(c & 0xFF);
    return out;
  }
  return NarrowText(ToUtf16(text), codePage);
}

std::wstring Wide(std::string_view text) {
  return WidenText(text, TextCodePage());
}

std::string Narrow(std::wstring_view text) {
  return NarrowText(text, TextCodePage());
}

std::wstring WidePath(std::string_view path) {
  return WidenText(path, CP_UTF8);
}

std::string NarrowPath(std::wstring_view path) {
  return NarrowText(path, CP_UTF8);
}
