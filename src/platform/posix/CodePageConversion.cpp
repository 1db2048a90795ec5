/*
 * Converts between 8-bit code-page text and code points through iconv, always by way of
 * little-endian UTF-32, so every four output bytes are one code point. Converter keeps one iconv
 * descriptor per code page and direction for the whole process and resets its shift state before
 * handing it out. DecodeText, EncodeText and IsLeadByte reset it again after a failed step, so no
 * partial character carries into the next call. Symbol text bypasses iconv and maps bytes to and
 * from the U+F000 block. Case mapping uses the C library's UTF-8 locale, and the locale's code
 * page is read from the environment once.
 */
#include "platform/posix/CodePageConversion.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/CodePage.h"

namespace posix {

namespace {

// Maps a code-page number to an iconv encoding name; any number not listed here is converted as
// CP1252 instead of failing.
const char* IconvName(int codePage) {
  switch (codePage) {
    case CP_UTF8:
      return "UTF-8";
    case 10000:
      return "MACINTOSH";
    case 1361:
      return "JOHAB";
    case 437:
      return "CP437";
    case 874:
      return "CP874";
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    case 949:
      return "CP949";
    case 950:
      return "CP950";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1255:
      return "CP1255";
    case 1256:
      return "CP1256";
    case 1257:
      return "CP1257";
    case 1258:
      return "CP1258";
    default:
      return "CP1252";
  }
}

struct IconvCloser {
  void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// Conversions are opened once per direction and code page and kept for the process.
iconv_t Converter(int codePage, bool decode) {
  // Keyed by code page and direction, so decoding and encoding one code page use separate
  // descriptors. A failed open leaves the slot empty, so the open is tried again on the next call.
  static std::map<std::pair<int, bool>, IconvHandle> converters;
  auto& slot = converters[{codePage, decode}];
  if (!slot) {
    const char* name = IconvName(codePage);
    iconv_t handle = decode ? iconv_open("UTF-32LE", name) : iconv_open(name, "UTF-32LE");
    // iconv_open reports failure as (iconv_t)-1, which is passed back unchanged; every caller
    // compares against that value.
    if (handle == reinterpret_cast<iconv_t>(-1)) return handle;
    slot.reset(handle);
  }
  // Called with all null pointers, iconv returns the descriptor to its initial shift state, so a
  // sequence left half done by an earlier call cannot affect this one.
  iconv(static_cast<iconv_t>(slot.get()), nullptr, nullptr, nullptr, nullptr);
  return static_cast<iconv_t>(slot.get());
}

// Reads one code point from four little-endian bytes, as UTF-32LE lays them out: bytes 41 00 00 00
// give U+0041.
char32_t ReadUtf32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return char32_t{b[0]} | char32_t{b[1]} << 8 | char32_t{b[2]} << 16 | char32_t{b[3]} << 24;
}

// The inverse of ReadUtf32: the lowest byte of c is written first.
void WriteUtf32(char32_t c, char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
}

// Each byte b becomes U+F000 + b, so byte 0x41 gives U+F041. Every byte stays distinct, and
// EncodeText's low-byte mask turns it back. This is also the result when no converter can be
// opened.
std::u32string DecodeSymbol(std::string_view text) {
  std::u32string result;
  for (unsigned char byte : text) result += static_cast<char32_t>(0xF000 + byte);
  return result;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and non-empty wins; when none is, an empty
// name goes to CodePageOfLocale.
std::string EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

int LocaleCodePage() {
  // A function-local static, so the environment is read on the first call only; later changes to
  // the variables are not seen.
  static const int fromLocale = CodePageOfLocale(EnvironmentLocale());
  return fromLocale;
}

namespace {
// The C library's Unicode locale holds the case pairs of every script, whatever the
// process's own locale is; without it only ASCII letters fold.
locale_t UnicodeLocale() {
  // Made once. newlocale gives a null locale when C.UTF-8 cannot be loaded, and the case functions
  // then leave everything but ASCII letters unchanged.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return unicode;
}
}  // namespace

char32_t UnicodeUpper(char32_t c) {
  // ASCII letters are mapped by arithmetic, so they work without the locale. Other ASCII
  // characters come back unchanged without consulting it.
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c < 0x80 || !UnicodeLocale()) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), UnicodeLocale()));
}

char32_t UnicodeLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c < 0x80 || !UnicodeLocale()) return c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), UnicodeLocale()));
}

// iconv fails with EINVAL when the input ends in the middle of a character, and that is exactly a
// lead byte waiting for its trail. UTF-8, symbol text and ASCII bytes never count as lead bytes
// here.
bool IsLeadByte(unsigned char byte, int codePage) {
  if (codePage == CP_UTF8 || codePage == CP_SYMBOL || byte < 0x80) return false;
  iconv_t converter = Converter(codePage, true);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  char in[1] = {static_cast<char>(byte)};
  char* inPointer = in;
  std::size_t inLeft = 1;
  char out[8];
  char* outPointer = out;
  std::size_t outLeft = sizeof out;
  // A byte that decodes on its own, or an invalid one (EILSEQ), is not a lead byte; only EINVAL
  // counts.
  const bool unfinished = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
                              static_cast<std::size_t>(-1) &&
                          errno == EINVAL;
  // The reset drops the pending byte held in the shared descriptor, so it is not joined to the
  // next text decoded with it.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return unfinished;
}

std::u32string DecodeText(std::string_view text, int codePage) {
  if (codePage == CP_SYMBOL) return DecodeSymbol(text);
  std::u32string result;
  iconv_t converter = Converter(codePage, true);
  // Without a converter the bytes still come back, one code point each, as they do for symbol
  // text.
  if (converter == reinterpret_cast<iconv_t>(-1)) return DecodeSymbol(text);
  // iconv takes a non-const input pointer but only reads through it.
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  // Converts in 256-byte chunks. When a chunk fills, iconv stops with E2BIG, which is neither
  // error handled below, so the loop drains the chunk and goes on from where the input stopped.
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    // The output pointer shows how far the conversion got, so whole code points are collected even
    // when iconv returned an error.
    for (char* p = buffer; p < out; p += 4) result += ReadUtf32(p);
    // An invalid byte, or a lead byte cut off by the end of the text, costs exactly one input
    // byte: it becomes one U+FFFD and is skipped. The reset then clears any partial state before
    // decoding resumes.
    if (error == EILSEQ || error == EINVAL) {
      result += U'\uFFFD';
      ++in;
      --inLeft;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // Code pages with combining marks hold the last character back until the end.
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  for (char* p = buffer; p < out; p += 4) result += ReadUtf32(p);
  return result;
}

std::string EncodeText(std::u32string_view text, int codePage) {
  std::string result;
  if (codePage == CP_SYMBOL) {
    // Only the low byte of each code point is kept, which undoes DecodeSymbol: U+F041 gives byte
    // 0x41. Higher bits of larger code points are dropped.
    for (char32_t c : text) result += static_cast<char>(c & 0xFF);
    return result;
  }
  iconv_t converter = Converter(codePage, false);
  if (converter == reinterpret_cast<iconv_t>(-1)) return result;
  // Each code point is converted on its own, so one that cannot be encoded costs only itself.
  for (char32_t c : text) {
    char in[4];
    WriteUtf32(c, in);
    char* inPointer = in;
    std::size_t inLeft = 4;
    char out[8];
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) ==
        static_cast<std::size_t>(-1)) {
      // Any failure of the conversion gives a single '?', and the reset clears whatever state the
      // failed step left.
      result += '?';
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    // The null-input call writes out anything the descriptor still holds, such as a closing shift
    // sequence, so each character's bytes are complete before they are appended.
    iconv(converter, nullptr, nullptr, &outPointer, &outLeft);
    result.append(out, outPointer);
  }
  return result;
}

}  // namespace posix
