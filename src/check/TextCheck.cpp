// Text: the fonts this machine has, and whether the file's bytes show as meant.
#include <set>

#include "check/CheckContext.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SYMBOL_CHARSET = 2;

// Faces made to the metrics of others: text takes the same room in either, so a menu laid out
// with one fits with the other.
constexpr struct {
  const char* Face;
  const char* Substitute;
} MetricTwins[] = {
    {"arial", "liberation sans"},
    {"arial", "arimo"},
    {"times new roman", "liberation serif"},
    {"times new roman", "tinos"},
    {"courier new", "liberation mono"},
    {"courier new", "cousine"},
    {"calibri", "carlito"},
    {"cambria", "caladea"},
};

bool SameMetrics(const std::string& face, const std::string& family) {
  const std::string a = LowerAscii(face);
  const std::string b = LowerAscii(family);
  if (a == b) return true;
  for (const auto& twin : MetricTwins) {
    if (a == twin.Face && b == twin.Substitute) return true;
  }
  return false;
}

// True when every byte from 0x80 up belongs to a well-formed UTF-8 sequence, and there is one.
bool LooksLikeUtf8(std::string_view text) {
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) continue;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length - 1;
    any = true;
  }
  return any;
}

// Text in UTF-16 read as bytes: in most pairs of bytes at its start, one byte is zero (the
// high byte of a Latin letter) and the other not.
bool LooksLikeUtf16(std::string_view text) {
  const std::string_view start = text.substr(0, 4096);
  std::size_t pairs = 0;
  std::size_t halfZero = 0;
  for (std::size_t i = 0; i + 1 < start.size(); i += 2, ++pairs) {
    halfZero += (start[i] == '\0') != (start[i + 1] == '\0');
  }
  return pairs >= 2 && halfZero * 2 >= pairs;
}

int FirstLineWithHighBytes(const TProfileScan& scan) {
  for (const TProfileLine& line : scan.Lines) {
    for (std::string_view part : {line.Name, line.RawValue}) {
      for (char c : part) {
        if (static_cast<unsigned char>(c) >= 0x80) return line.Number;
      }
    }
  }
  return 0;
}

class TTextChecker {
 public:
  explicit TTextChecker(TCheckContext& context) : Context_(context) {}

  void Run() {
    CheckEncoding();
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) {
      if (Context_.SectionLine(EntrySection(n)) == 0) continue;  // reported as missing
      const TMenuEntry& entry = *Context_.Menu().Item(n - 1);
      CheckFace(n, entry);
      CheckCaptionBytes(n, entry);
    }
  }

 private:
  void CheckEncoding() {
    const TProfileScan& scan = Context_.Scan();
    if (scan.Encoding != teAnsi) return;
    if (LooksLikeUtf16(*scan.Text)) {
      Context_.Report(0, TSeverity::Error,
                      "the file looks like UTF-16 without a byte order mark, so the launcher finds "
                      "none of its sections; save it with a byte order mark");
    } else if (LooksLikeUtf8(*scan.Text)) {
      Context_.Report(FirstLineWithHighBytes(scan), TSeverity::Warning,
                      "the file looks like UTF-8 but has no byte order mark, so the launcher "
                      "reads it in code page " +
                          std::to_string(SystemCodePage()) +
                          " and shows other letters; save it as UTF-8 with a byte order mark");
    }
  }

  void CheckFace(std::int32_t number, const TMenuEntry& entry) {
    const std::string& face = entry.Font.Name();
    if (LowerAscii(face) == "default" || !Faces_.insert(LowerAscii(face)).second) return;
    const std::string family =
        Platform::Current().Host().FontFamily(entry.Font.Resource().Description());
    if (family.empty() || SameMetrics(face, family)) return;
    Context_.Report(Context_.LineFor(EntrySection(number), "FontInfo"), TSeverity::Warning,
                    "font '" + face + "' is not installed here, so the system shows '" + family +
                        "' instead and captions take other room; install it, or name a face "
                        "that every machine has");
  }

  void CheckCaptionBytes(std::int32_t number, const TMenuEntry& entry) {
    const std::string& text = entry.ButtonText;
    bool high = false;
    for (char c : text) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high) return;
    const std::string section = EntrySection(number);
    const int line = Context_.LineFor(section, "ButtonText");
    const std::uint8_t charset = entry.Font.Charset();
    if (Context_.Scan().Encoding == teUtf8) {
      if (Platform::Current().Host().DecodeText(text, CP_UTF8).find(ReplacementCharacter) !=
          std::u32string::npos)
        Context_.Report(line, TSeverity::Warning,
                        Bracketed(section) +
                            "'s caption has bytes that are no UTF-8, so they show as "
                            "boxes; retype those letters");
      return;
    }
    if (charset == SYMBOL_CHARSET) return;
    const int codePage = CodePageOfCharset(charset);
    if (Platform::Current().Host().DecodeText(text, codePage).find(ReplacementCharacter) !=
        std::u32string::npos) {
      Context_.Report(line, TSeverity::Warning,
                      Bracketed(section) + "'s caption has bytes that character set " +
                          std::to_string(charset) + " (code page " + std::to_string(codePage) +
                          ") cannot show, so they show as boxes; set the character set the text "
                          "was written in as FontInfo's sixth field");
    } else if (charset == DEFAULT_CHARSET) {
      Context_.Report(line, TSeverity::Note,
                      Bracketed(section) +
                          "'s caption has letters beyond ASCII in character set 1, "
                          "which shows them in each machine's own code page (here " +
                          std::to_string(codePage) +
                          "); name the character set in FontInfo's sixth field, e.g. 204 for "
                          "Cyrillic");
    }
  }

  TCheckContext& Context_;
  std::set<std::string> Faces_;
};

}  // namespace

void CheckText(TCheckContext& context) {
  TTextChecker(context).Run();
}
