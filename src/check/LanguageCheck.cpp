// Languages: values a language lacks, and per-language files that are not there.
#include <array>
#include <map>
#include <vector>

#include "check/CheckContext.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"

namespace {

// The texts a reader reads; a language that has some of them should have them all.
constexpr std::array TextKeys = {"AppName", "AppTaskName",   "ButtonText",
                                 "Hint",    "PreRunMessage", "AfterRunMessage"};

// A key of a read section written as a stem, a dot and a language tag.
struct TVariant {
  // Section keeps the header's spelling from the scan line, Stem is the key name before its last
  // dot, and Tag is the text after that dot as LanguageTagOf normalizes it.
  std::string Section;
  std::string Stem;
  std::string Tag;  // as LanguageTagOf gives it
  // Points into the context's scan lines, so a TVariant is only usable while that scan lives.
  const TProfileLine* Line;
};

// Matches without regard to ASCII case, so a key written "icon" counts as "Icon".
bool IsOneOf(const std::string& name, std::initializer_list<std::string> names) {
  for (const std::string& known : names) {
    if (LowerAscii(known) == LowerAscii(name)) return true;
  }
  return false;
}

class TLanguageChecker {
 public:
  explicit TLanguageChecker(TCheckContext& context) : Context_(context) {}

  // CollectVariants has to run before the text checks, because it fills Languages_ and Variants_,
  // which the two loops below read.
  void Run() {
    CheckOfferedLanguages();
    CollectVariants();
    for (const std::string& section : ReadSections()) {
      for (const char* key : TextKeys) CheckTextHasEveryLanguage(section, key);
    }
    for (const TVariant& variant : Variants_) CheckFile(variant);
  }

 private:
  // Each name in Main's Languages list that is not a language tag gets its own warning, placed on
  // the Languages line.
  void CheckOfferedLanguages() {
    const TProfileLine* line = Context_.KeyLine("Main", "Languages");
    if (line == nullptr) return;
    for (const std::string& name : LanguageList(line->Value)) {
      if (IsLanguageTag(name)) continue;
      Context_.Report(line->Number, TSeverity::Warning,
                      "Languages names " + Quoted(name) +
                          ", which is no language tag, so the menu never offers it; write tags "
                          "such as de or pt-BR, separated by commas");
    }
  }

  // Main first, then one section per entry as EntrySection names it; three entries give Main,
  // Prog_1, Prog_2, Prog_3.
  std::vector<std::string> ReadSections() const {
    std::vector<std::string> sections = {"Main"};
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) sections.push_back(EntrySection(n));
    return sections;
  }

  // Only the first block of a read section counts, as for the reads.
  void CollectVariants() {
    // The sections the launcher reads, lowercased so that headers match in any case.
    std::map<std::string, bool> read;
    for (const std::string& section : ReadSections()) read[LowerAscii(section)] = true;
    std::string section;
    for (const TProfileLine& line : Context_.Scan().Lines) {
      // Keys above the first header keep an empty section name, which is never among the read
      // sections, so they are skipped.
      if (line.Kind == plSection) section = std::string(line.Name);
      if (line.Kind != plKey || !read.contains(LowerAscii(section))) continue;
      const std::string name(line.Name);
      // KeyLine gives the first key in the section's first block, so a repeated key, or a key in a
      // later block of the same section, points elsewhere and is skipped.
      if (Context_.KeyLine(section, name) != &line) continue;
      // The last dot splits the name, so "ButtonText.pt-BR" gives the stem "ButtonText" and the
      // tag text "pt-BR".
      const std::size_t dot = name.rfind('.');
      if (dot == std::string::npos || !IsLanguageTag(name.substr(dot + 1))) continue;
      // Dereferenced only after IsLanguageTag has accepted the same text.
      const std::string tag = *LanguageTagOf(name.substr(dot + 1));
      Variants_.push_back({section, name.substr(0, dot), tag, &line});
      // Only the text keys add a language. try_emplace keeps the spelling first written when later
      // keys give the same tag in another case.
      for (const char* key : TextKeys) {
        if (LowerAscii(key) == LowerAscii(name.substr(0, dot)))
          Languages_.try_emplace(tag, name.substr(dot + 1));
      }
    }
  }

  bool SectionHas(const std::string& section, const std::string& key) const {
    return Context_.KeyLine(section, key) != nullptr;
  }

  // Only a plain text with a value is compared. For each language seen on some text key, ChooseKey
  // is asked with only that language. If it still settles on the plain key, no variant for that
  // language exists here. For example, if "Hint.de" appears somewhere but [Prog_2] has only Hint,
  // the choice is "Hint" and a warning follows.
  void CheckTextHasEveryLanguage(const std::string& section, const char* key) {
    const TProfileLine* plain = Context_.KeyLine(section, key);
    if (plain == nullptr || plain->Value.empty()) return;
    for (const auto& [tag, written] : Languages_) {
      const std::string chosen =
          ChooseKey(key, "", LanguageOrder({tag}),
                    [&](const std::string& name) { return SectionHas(section, name); });
      if (chosen != key) continue;
      // Built from the tag as the author first wrote it, so the advice matches their own spelling.
      const std::string variant = std::string(key) + "." + written;
      Context_.Report(plain->Number, TSeverity::Warning,
                      Bracketed(section) + " has " + key + " but no " + variant +
                          ", so readers of '" + written + "' see the plain text; add " + variant);
    }
  }

  // The files of the languages the check does not read in; the one it reads in is checked as
  // the launcher reads it.
  void CheckFile(const TVariant& variant) {
    const std::string suffix = MenuSystemKeySuffix(Context_.Options().System);
    const bool main = LowerAscii(variant.Section) == "main";
    const char* consequence = "the launcher refuses to start";
    std::string plainKey = variant.Stem;
    // In Main only the Background and Icon variants name files; in an entry only ExePath, plain or
    // with the system's suffix, does. Every other stem returns here.
    if (main && !IsOneOf(variant.Stem, {"Background", "Icon"})) return;
    if (!main) {
      if (!IsOneOf(variant.Stem, {"ExePath", "ExePath" + suffix})) return;
      plainKey = "ExePath";
      consequence = "the button opens nothing";
    }
    const std::string value(variant.Line->Value);
    // An empty value or a link names no file on disk.
    if (value.empty() || IsLink(value)) return;
    // The choice uses the menu's own language order, so it is the key the launcher itself would
    // read.
    const std::string chosen =
        ChooseKey(plainKey, main ? "" : suffix, Context_.Menu().Languages(),
                  [&](const std::string& name) { return SectionHas(variant.Section, name); });
    if (LowerAscii(chosen) == LowerAscii(variant.Line->Name)) return;
    const HostServices& host = Platform::Current().Host();
    // The value is taken relative to the menu's folder. A file that is present ends the check.
    if (host.QueryFileStatus(host.ResolvePath(Context_.Menu().Dir() + value))) return;
    const std::string name(variant.Line->Name);
    Context_.Report(variant.Line->Number, TSeverity::Warning,
                    Quoted(name) + " names '" + value + "', which is not there: for readers of '" +
                        variant.Tag + "' " + consequence + "; add the file or correct the name");
  }

  TCheckContext& Context_;
  std::vector<TVariant> Variants_;
  // Key is the normalized tag; the value is the tag text from the first text key that used it.
  std::map<std::string, std::string> Languages_;  // tag, as first written
};

}  // namespace

void CheckLanguages(TCheckContext& context) {
  // The scope lasts until Run returns, so every check in the run treats the text as UTF-8 exactly
  // when the scan was decoded as UTF-8.
  const TextIsUtf8Scope text(context.Scan().Encoding == teUtf8);
  TLanguageChecker(context).Run();
}
