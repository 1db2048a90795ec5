// Keys and sections: what the reads never see.
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

#include "check/CheckContext.h"
#include "check/NearestName.h"
#include "profile/KeyChoice.h"

namespace {

// The key names accepted in [Main]. CheckKnown compares against them without regard to ASCII case,
// and the entry keys serve as the place a misplaced key belongs.
constexpr std::array MainKeys = {"AppName",   "AppTaskName", "Background", "Icon",
                                 "ProgCount", "Scale",       "Languages"};
// The key names accepted in an entry's [Prog_N]. Each system's own ExePath, ExeCommandLine and
// Visible are listed here, so "ExePath.Linux" is a known key and is never taken for a language
// variant.
constexpr std::array EntryKeys = {"X",
                                  "Y",
                                  "Width",
                                  "Height",
                                  "ButtonText",
                                  "Hint",
                                  "FontInfo",
                                  "HighlightColor",
                                  "TopContourColor",
                                  "BottomContourColor",
                                  "ExePath",
                                  "ExeCommandLine",
                                  "PreRunMessage",
                                  "AfterRunMessage",
                                  "TerminateAfterStart",
                                  "Action",
                                  "ExePath.Linux",
                                  "ExeCommandLine.Linux",
                                  "Visible.Linux",
                                  "ExePath.Windows",
                                  "ExeCommandLine.Windows",
                                  "Visible.Windows"};

// The keys that take no language ("ButtonText.de" is read, "ProgCount.de" is not): the
// counts and the switches.
constexpr std::array KeysWithoutLanguage = {"ProgCount",           "Scale",  "Languages",
                                            "TerminateAfterStart", "Action", "Visible.Linux",
                                            "Visible.Windows"};

template <typename Names>
bool Contains(const Names& names, const std::string& name) {
  // Both sides are lowered with LowerAscii, so "background" matches "Background".
  return std::any_of(std::begin(names), std::end(names),
                     [&](const auto& known) { return LowerAscii(known) == LowerAscii(name); });
}

// The number of an entry section "Prog_N"; nothing for other names. Leading zeros, signs and
// blanks are kept apart: the reads never look for such names.
std::optional<std::int64_t> EntryNumber(const std::string& section, bool& canonical) {
  const std::string lower = LowerAscii(section);
  if (!lower.starts_with("prog_")) return std::nullopt;
  const std::string digits = lower.substr(5);
  std::int64_t number = 0;
  // from_chars takes a leading '-' but no '+' or blank, and it fails beyond the int64 range. As a
  // result, "Prog_+1", "Prog_ 1" and an overlong number end up as unknown sections rather than
  // entry sections.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  // Only a leading zero or minus makes the name non-canonical: "Prog_07", "Prog_0" and "Prog_-1"
  // parse, but Classify reports them.
  canonical = digits[0] != '0' && digits[0] != '-';
  return number;
}

// The kind of block the latest section head opened: None before any head, and Ignored for
// repeated, out-of-range or unknown sections, whose keys are then skipped.
enum class TBlock { None, Main, Entry, Ignored };

// Walks the scanned lines once, keeping the current block and its keys, and reports what falls
// outside what the launcher reads.
class TKeyChecker {
 public:
  explicit TKeyChecker(TCheckContext& context) : Context_(context) {}

  // Lines are taken in file order, so Block_ and Keys_ always describe the latest head when a key
  // is seen.
  void Run() {
    for (const TProfileLine& line : Context_.Scan().Lines) {
      if (line.Kind == plSection) OnSection(line);
      if (line.Kind == plKey) OnKey(line);
      if (line.Kind == plNoEquals) {
        Context_.Report(line.Number, TSeverity::Warning,
                        "this line has no '=' and is ignored; write KEY=VALUE, or start it with "
                        "';' to make it a comment");
      }
    }
    // Runs after the scan, so each run of missing entry sections is reported once, whatever order
    // the sections were written in.
    ReportMissingEntries();
  }

 private:
  void OnSection(const TProfileLine& line) {
    const std::string lower = LowerAscii(std::string(line.Name));
    // The key map is reset at every head, repeated ones included, so a key is compared only with
    // earlier keys of its own block.
    Keys_.clear();
    // try_emplace leaves the first head's line in place on a repeat, so "[main]" after "[Main]" is
    // reported against the first.
    const auto [first, added] = FirstHeads_.try_emplace(lower, line.Number);
    if (!added) {
      Block_ = TBlock::Ignored;
      Context_.Report(line.Number, TSeverity::Warning,
                      Bracketed(line.Name) + " appears again: only the block at line " +
                          std::to_string(first->second) +
                          " is read, so the keys below are ignored; merge the two blocks");
      return;
    }
    Block_ = Classify(line);
  }

  // Every head that is neither [Main] nor a canonical Prog_N within ProgCount is reported here and
  // yields Ignored.
  TBlock Classify(const TProfileLine& line) {
    if (LowerAscii(std::string(line.Name)) == "main") return TBlock::Main;
    bool canonical = false;
    const std::int32_t count = Context_.EntryCount();
    if (const std::optional<std::int64_t> number = EntryNumber(std::string(line.Name), canonical)) {
      // With ProgCount 3, "[Prog_2]" is an entry block, while "[Prog_5]" is told to raise
      // ProgCount to 5. "[Prog_0]" and "[Prog_02]" get the numbering rule instead.
      if (canonical && *number >= 1 && *number <= count) return TBlock::Entry;
      std::string why;
      if (!canonical || *number < 1) {
        why = "entry sections are numbered from Prog_1, without leading zeros or signs";
      } else {
        why = "ProgCount is " + std::to_string(Context_.Menu().ProgCount()) +
              "; raise ProgCount to " + std::to_string(*number) + " or remove the section";
      }
      Context_.Report(line.Number, TSeverity::Warning,
                      Bracketed(line.Name) + " is never read: " + why);
      return TBlock::Ignored;
    }
    std::vector<std::string> known = {"Main"};
    // Candidates for a misspelt head are [Main] and at most the first 99 entry sections, which
    // bounds the search for a very large ProgCount.
    for (std::int32_t n = 1; n <= std::min<std::int32_t>(count, 99); ++n)
      known.push_back(EntrySection(n));
    const std::optional<std::string> nearest = NearestName(std::string(line.Name), known);
    // Without a near name, the message gives the readable range; max lifts a count of 0 to 1, so
    // the range still reads "[Prog_1]".
    Context_.Report(line.Number, TSeverity::Warning,
                    "unknown section [" + std::string(line.Name) + "] is never read; " +
                        (nearest ? "did you mean [" + *nearest + "]?"
                                 : std::string("the launcher reads [Main] and [Prog_1] to [Prog_") +
                                       std::to_string(std::max(count, 1)) + "]"));
    return TBlock::Ignored;
  }

  void OnKey(const TProfileLine& line) {
    // Still None: no head has been seen yet.
    if (Block_ == TBlock::None) {
      Context_.Report(line.Number, TSeverity::Warning,
                      Quoted(line.Name) +
                          " comes before the first section and is never read; move it under "
                          "[Main] or an entry's [Prog_N]");
      return;
    }
    // The head's own finding already explains why these keys are not read, so they add nothing.
    if (Block_ == TBlock::Ignored) return;
    // A repeat under the normalised name is reported and not checked further, so one slip gives
    // one finding.
    const auto [first, added] = Keys_.try_emplace(SameKeyName(line.Name), &line);
    if (!added) {
      ReportRepeatedKey(line, *first->second);
      return;
    }
    // A valid language variant of a known key passes silently. Any other name is checked against
    // this block's keys, with the other block's keys offered as where it belongs.
    if (Block_ == TBlock::Main && !IsLanguageVariant(line, MainKeys))
      CheckKnown(line, MainKeys, EntryKeys, "an entry's [Prog_N]");
    if (Block_ == TBlock::Entry && !IsLanguageVariant(line, EntryKeys))
      CheckKnown(line, EntryKeys, MainKeys, "[Main]");
  }

  // "ButtonText.pt-BR" and "ButtonText.pt_BR" name one key, as the reads find either.
  static std::string SameKeyName(std::string_view name) {
    // Only the part after the last dot is changed, and only when it is a language tag:
    // "ButtonText.pt_BR" becomes "buttontext.pt-br", while a suffix that is not a tag stays as
    // written.
    std::string lower = LowerAscii(std::string(name));
    const std::size_t dot = lower.rfind('.');
    if (dot != std::string::npos && IsLanguageTag(std::string_view(lower).substr(dot + 1)))
      std::replace(lower.begin() + static_cast<std::ptrdiff_t>(dot), lower.end(), '_', '-');
    return lower;
  }

  // The reads take the tag written with "-" before the one written with "_", wherever each
  // stands.
  void ReportRepeatedKey(const TProfileLine& line, const TProfileLine& first) {
    const std::string name(line.Name);
    const std::string firstName(first.Name);
    // The later line wins only when the two names differ beyond case, the later one has '-' after
    // its last dot and the first has none. For example, "ButtonText.pt_BR" followed by
    // "ButtonText.pt-BR" makes the second count.
    const bool laterIsRead = LowerAscii(name) != LowerAscii(firstName) &&
                             name.find('-', name.rfind('.')) != std::string::npos &&
                             firstName.find('-', firstName.rfind('.')) == std::string::npos;
    if (laterIsRead) {
      Context_.Report(line.Number, TSeverity::Warning,
                      Quoted(line.Name) + " appears again in this section, as " +
                          Quoted(firstName) + " at line " + std::to_string(first.Number) +
                          ": only this one counts, the launcher looks for '-' before '_'; "
                          "remove one of them");
      return;
    }
    std::string as;
    // The first spelling is named only when it differs beyond case, as with '_' against '-'.
    if (LowerAscii(name) != LowerAscii(firstName)) as = ", as " + Quoted(firstName);
    Context_.Report(line.Number, TSeverity::Warning,
                    Quoted(line.Name) + " appears again in this section" + as +
                        ": only the first, at line " + std::to_string(first.Number) +
                        ", counts; remove one of them");
  }

  // A key of the block followed by a dot and a language ("ButtonText.pt-BR"). One followed
  // by something else is reported: as near a known key when it is, else as a wrong tag.
  template <typename Names>
  bool IsLanguageVariant(const TProfileLine& line, const Names& known) {
    const std::string name(line.Name);
    // An exact known key is no variant; returning false lets CheckKnown accept it.
    if (Contains(known, name)) return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string key = name.substr(0, dot);
    // Counts and switches take no language, so "ProgCount.de" falls through to CheckKnown and is
    // reported there.
    if (!Contains(known, key) || Contains(KeysWithoutLanguage, key)) return false;
    const std::string tag = name.substr(dot + 1);
    if (IsLanguageTag(tag)) return true;
    if (NearestName(name, known)) return false;  // a slip of the keyboard, as CheckKnown says
    Context_.Report(line.Number, TSeverity::Warning,
                    Quoted(name) + " is never read: " + Quoted(tag) +
                        " is no language tag; write a language of two or three letters, with "
                        "its region if needed, such as " +
                        name.substr(0, dot) + ".de or " + name.substr(0, dot) + ".pt-BR");
    // Returning true after the report keeps CheckKnown from reporting the same line a second time.
    return true;
  }

  template <typename Names, typename Others>
  void CheckKnown(const TProfileLine& line, const Names& known, const Others& others,
                  const char* othersPlace) {
    if (Contains(known, std::string(line.Name))) return;
    std::string message;
    // An empty name is handled before the near-name search so that it gets advice of its own.
    if (std::string(line.Name).empty()) {
      message = "a key without a name is ignored; write KEY=VALUE";
    } else if (Contains(others, std::string(line.Name))) {
      message = Quoted(line.Name) + " is ignored in this section; it belongs in " + othersPlace;
    } else if (const std::optional<std::string> nearest =
                   NearestName(std::string(line.Name), known)) {
      message = "unknown key '" + std::string(line.Name) + "' is ignored; did you mean '" +
                *nearest + "'?";
    } else {
      message =
          "unknown key '" + std::string(line.Name) + "' is ignored; remove it or make it a comment";
    }
    Context_.Report(line.Number, TSeverity::Warning, message);
  }

  // Runs of entries whose sections are missing, as one finding each.
  void ReportMissingEntries() {
    const std::int32_t count = Context_.EntryCount();
    // Every run is reported at ProgCount's line, else at [Main]'s head, else at 0 for the whole
    // file.
    const int line = Context_.LineFor("Main", "ProgCount");
    std::int32_t n = 1;
    while (n <= count) {
      if (Context_.SectionLine(EntrySection(n)) != 0) {
        ++n;
        continue;
      }
      std::int32_t last = n;
      while (last < count && Context_.SectionLine(EntrySection(last + 1)) == 0) ++last;
      const bool one = last == n;
      Context_.Report(line, TSeverity::Warning,
                      (one ? Bracketed(EntrySection(n)) + " is missing: entry " +
                                 std::to_string(n) + " gets an empty button at 0,0"
                           : Bracketed(EntrySection(n)) + " to [" + EntrySection(last) +
                                 "] are missing: their entries get empty buttons at 0,0") +
                          "; add " + (one ? "the section" : "the sections") +
                          " or lower ProgCount");
      // last never passes count, so stepping past the run always ends the loop.
      n = last + 1;
    }
    // The note needs a [Main] head to point at; when [Main] itself is missing, no note is given.
    if (Context_.KeyLine("Main", "ProgCount") == nullptr && Context_.SectionLine("Main") != 0) {
      Context_.Report(Context_.SectionLine("Main"), TSeverity::Note,
                      "ProgCount is missing, so the menu has 1 entry; write ProgCount=N");
    }
  }

  TCheckContext& Context_;
  // Starts as None so that keys before the first head are caught.
  TBlock Block_ = TBlock::None;
  // Lowered section name to the line of its first head, kept for the whole file.
  std::map<std::string, int> FirstHeads_;
  // Normalised key name to its first line in the current block; cleared at every head.
  std::map<std::string, const TProfileLine*> Keys_;
};

}  // namespace

void CheckKeysAndSections(TCheckContext& context) {
  TKeyChecker(context).Run();
}
