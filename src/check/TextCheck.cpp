// Text: the fonts this machine has, and whether the file's bytes show as meant.
#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "check/CheckContext.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"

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

// The Windows code page a language's letters are in: nothing for a language this table does
// not know, whose letters the check cannot judge.
std::optional<int> CodePageOfLanguage(const std::string& tag) {
  if (tag.empty()) return std::nullopt;
  const std::string language = LanguageOfTag(tag);
  std::string region = tag.size() > language.size() ? tag.substr(language.size() + 1) : "";
  for (char& c : region) c = UpperAscii(c);
  const int codePage = CodePageOfLocale(language + "_" + region);
  constexpr std::array Western = {"en", "de", "fr", "es", "it", "pt", "nl", "sv", "da",
                                  "no", "nb", "nn", "fi", "is", "ca", "gl", "eu", "ga",
                                  "af", "id", "ms", "sw", "fo", "lb", "oc", "br", "gd"};
  if (codePage == 1252 && std::find(Western.begin(), Western.end(), language) == Western.end())
    return std::nullopt;
  return codePage;
}

// The character set that shows a language's letters, as FontInfo names it ("204 for 'ru'");
// Cyrillic's as an example when the language is not known.
std::string CharsetExample(const std::string& tag) {
  constexpr struct {
    int CodePage;
    int Charset;
  } Charsets[] = {{1252, 0},   {1250, 238}, {1251, 204}, {1253, 161}, {1254, 162},
                  {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163}, {874, 222},
                  {932, 128},  {949, 129},  {936, 134},  {950, 136}};
  if (const std::optional<int> codePage = CodePageOfLanguage(tag)) {
    for (const auto& row : Charsets) {
      if (row.CodePage == *codePage) return std::to_string(row.Charset) + " for '" + tag + "'";
    }
  }
  return "204 for Cyrillic";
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
      for (const char* key : {"ButtonText", "Hint"}) CheckTextBytes(EntrySection(n), key);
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
      Utf8WithoutMark_ = true;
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

  // A caption or Hint as a reader of its language gets it: its bytes, the entry's character set
  // for that language, and which key of each the launcher reads.
  struct TShownText {
    std::string Section;
    const TProfileLine* Line;
    std::string What;      // "caption", "caption in 'ru' (ButtonText.ru)"
    std::string Tag;       // the language as written; empty for the plain key
    std::string FontKey;   // "FontInfo", "FontInfo.ru"
    std::uint8_t Charset;  // FontInfo's sixth field as read from FontKey
  };

  // The plain key and each language's, each in the font its readers get.
  void CheckTextBytes(const std::string& section, const char* key) {
    const char* what = std::string_view(key) == "Hint" ? "Hint" : "caption";
    if (const TProfileLine* plain = Context_.KeyLine(section, key))
      CheckShownText(Shown(section, *plain, what, ""));
    for (const TProfileLine* variant : Context_.Variants(section, key)) {
      const std::string name(variant->Name);
      const std::string tag = name.substr(name.rfind('.') + 1);
      CheckShownText(
          Shown(section, *variant, std::string(what) + " in '" + tag + "' (" + name + ")", tag));
    }
  }

  TShownText Shown(const std::string& section, const TProfileLine& line, std::string what,
                   const std::string& tag) const {
    std::string fontKey = "FontInfo";
    if (!tag.empty()) {
      const TProfileLine* offered = Context_.KeyLine("Main", "Languages");
      const std::vector<std::string> order =
          LanguageOrder({tag}, offered ? LanguageList(offered->Value) : std::vector<std::string>{});
      fontKey = ChooseKey("FontInfo", "", order, [&](const std::string& name) {
        return Context_.KeyLine(section, name) != nullptr;
      });
    }
    TFont font;
    Context_.Menu().Ini().ReadFont(section, fontKey, font);
    return {section, &line, std::move(what), tag, fontKey, font.Charset()};
  }

  void CheckShownText(const TShownText& shown) {
    const std::string text(shown.Line->Value);
    bool high = false;
    for (char c : text) high = high || static_cast<unsigned char>(c) >= 0x80;
    // The file's encoding is the fault, and saving it with a mark the fix: a character set
    // would not mend the text.
    if (!high || Utf8WithoutMark_) return;
    const int line = shown.Line->Number;
    const std::string subject = Bracketed(shown.Section) + "'s " + shown.What;
    // A menu whose languages need different code pages cannot be one 8-bit file.
    const std::string mixed =
        shown.Tag.empty()
            ? std::string()
            : ", or save a menu that mixes scripts as UTF-8 or UTF-16 with a byte order mark";
    if (Context_.Scan().Encoding == teUtf8) {
      if (Platform::Current().Host().DecodeText(text, CP_UTF8).find(ReplacementCharacter) !=
          std::u32string::npos)
        Context_.Report(line, TSeverity::Warning,
                        subject +
                            " has bytes that are no UTF-8, so they show as boxes; retype those "
                            "letters");
      return;
    }
    if (shown.Charset == SYMBOL_CHARSET) return;
    const int codePage = CodePageOfCharset(shown.Charset);
    const std::string charsetText = "character set " + std::to_string(shown.Charset) +
                                    " (code page " + std::to_string(codePage) + ")";
    if (Platform::Current().Host().DecodeText(text, codePage).find(ReplacementCharacter) !=
        std::u32string::npos) {
      Context_.Report(line, TSeverity::Warning,
                      subject + " has bytes that " + charsetText +
                          " cannot show, so they show as boxes; set the character set the text "
                          "was written in as " +
                          shown.FontKey + "'s sixth field" + mixed);
    } else if (shown.Charset == DEFAULT_CHARSET) {
      Context_.Report(line, TSeverity::Note,
                      subject +
                          " has letters beyond ASCII in character set 1, which shows them in "
                          "each machine's own code page (here " +
                          std::to_string(codePage) + "); name the character set in " +
                          (shown.Tag.empty() ? std::string("FontInfo") : "FontInfo." + shown.Tag) +
                          "'s sixth field, e.g. " + CharsetExample(shown.Tag) + mixed);
    } else if (const std::optional<int> wanted = CodePageOfLanguage(shown.Tag);
               wanted && *wanted != codePage) {
      Context_.Report(line, TSeverity::Warning,
                      subject + " is read in " + charsetText + ", which has not the letters of '" +
                          shown.Tag + "' (code page " + std::to_string(*wanted) +
                          "), so its readers see other letters; write FontInfo." + shown.Tag +
                          " with " + CharsetExample(shown.Tag) + " as its sixth field" + mixed);
    }
  }

  TCheckContext& Context_;
  std::set<std::string> Faces_;
  bool Utf8WithoutMark_ = false;
};

}  // namespace

void CheckText(TCheckContext& context) {
  TTextChecker(context).Run();
}
