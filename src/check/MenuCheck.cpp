/*
 * Reads a menu the way the launcher does, indexes its scan, runs every check in turn and returns
 * the findings ordered by line. TCheckContext keeps, case-insensitively, the line of each
 * section's first header and the first key in that section's first block. The checks use these for
 * lookups and report into the context's shared list. A few helpers shape message text: section
 * names, brackets and quotes.
 */
#include "check/MenuCheck.h"

#include <algorithm>
#include <memory>

#include "check/CheckContext.h"
#include "graphics/Font.h"
#include "launcher/MenuScale.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"

// Entry 3 reads from "Prog_3".
std::string EntrySection(std::int32_t number) {
  return "Prog_" + std::to_string(number);
}

std::string Bracketed(std::string_view name) {
  std::string text = "[";
  text.append(name);
  return text += "]";
}

// A ";" counts as a comment only after a space or tab: "a.exe ;x" has one, "a;b.exe" does not.
bool HasCommentAfterValue(std::string_view value) {
  return value.find(" ;") != std::string_view::npos || value.find("\t;") != std::string_view::npos;
}

std::string Quoted(std::string_view name) {
  std::string text = "'";
  text.append(name);
  return text += "'";
}

// Only the first block of a section and the first of a key count, as for the reads.
TCheckContext::TCheckContext(const TProfileScan& scan, const TMenu& menu,
                             const TCheckOptions& options)
    : Scan_(scan), Menu_(menu), Options_(options) {
  // firstBlock is true only after a header seen for the first time, so keys before any header, and
  // keys in a repeated block, are not indexed. try_emplace keeps the first of any repeated key.
  std::string section;
  bool firstBlock = false;
  for (const TProfileLine& line : scan.Lines) {
    if (line.Kind == plSection) {
      section = LowerAscii(line.Name);
      firstBlock = Sections_.try_emplace(section, line.Number).second;
    } else if (line.Kind == plKey && firstBlock) {
      Keys_.try_emplace({section, LowerAscii(line.Name)}, &line);
    }
  }
}

std::int32_t TCheckContext::EntryCount() const {
  return static_cast<std::int32_t>(Menu_.Items().size());
}

const TProfileLine* TCheckContext::KeyLine(const std::string& section,
                                           const std::string& key) const {
  const auto it = Keys_.find({LowerAscii(section), LowerAscii(key)});
  return it == Keys_.end() ? nullptr : it->second;
}

std::vector<const TProfileLine*> TCheckContext::Variants(const std::string& section,
                                                         const std::string& key) const {
  const std::string lowerSection = LowerAscii(section);
  const std::string stem = LowerAscii(key) + ".";
  std::vector<const TProfileLine*> lines;
  // Keys_ is ordered by (section, key), so lower_bound lands on the first key starting with
  // "stem." and the loop ends where that prefix stops. For "Hint" it finds "hint.de" but never
  // "hintx", and it keeps only suffixes that are language tags.
  for (auto it = Keys_.lower_bound({lowerSection, stem});
       it != Keys_.end() && it->first.first == lowerSection && it->first.second.starts_with(stem);
       ++it) {
    if (IsLanguageTag(std::string_view(it->first.second).substr(stem.size())))
      lines.push_back(it->second);
  }
  return lines;
}

int TCheckContext::SectionLine(const std::string& section) const {
  const auto it = Sections_.find(LowerAscii(section));
  // 0 stands for a section that is absent; the layout and reach checks skip entries whose section
  // gives 0.
  return it == Sections_.end() ? 0 : it->second;
}

int TCheckContext::LineFor(const std::string& section, const std::string& key) const {
  if (const TProfileLine* line = KeyLine(section, key)) return line->Number;
  return SectionLine(section);
}

void TCheckContext::Report(int line, TSeverity severity, std::string message) {
  Findings_.push_back({Scan_.Path, line, severity, std::move(message)});
}

TFindings TCheckContext::TakeFindings() {
  std::stable_sort(Findings_.begin(), Findings_.end(),
                   [](const TFinding& a, const TFinding& b) { return a.Line < b.Line; });
  return std::move(Findings_);
}

namespace {

// A file past the reader's limit: what lies beyond is as if absent.
void CheckSize(TCheckContext& context) {
  // Whole MiB: the byte limit shifted right by 20, truncated.
  const std::string limit = std::to_string(MaxProfileFileBytes >> 20) + " MiB";
  if (context.Scan().Cut == pcFileSize) {
    context.Report(0, TSeverity::Error,
                   "the file is larger than " + limit + ": the launcher reads only its first " +
                       limit + " and ignores the rest; a menu is a few kilobytes, so cut it down");
  } else if (context.Scan().Cut == pcParseSize) {
    context.Report(0, TSeverity::Error,
                   "the file's text is larger than " + limit +
                       " once decoded: the launcher ignores the lines past that; cut it down");
  }
  if (context.Scan().Lines.size() >= MaxScannedLines) {
    context.Report(
        0, TSeverity::Note,
        "only the first " + std::to_string(MaxScannedLines) + " keys and sections are checked");
  }
}

// A window scaled by the screen lays its captions out at 96 pixels per inch: they fit as
// they fit there.
std::unique_ptr<TMenu> ReadAtLayoutDensity(const std::string& fileName, int pixelsPerInch,
                                           TMenuSystem system) {
  // The menu is first read with fonts at the screen density. If its scale calls for another layout
  // density, the font defaults are reset and the file is read again, so the fonts match the layout
  // density.
  SetScreenFontDefaults(pixelsPerInch);
  auto menu = std::make_unique<TMenu>(fileName, system);
  const int layout = LayoutPixelsPerInch(pixelsPerInch, MenuScale(*menu, pixelsPerInch));
  if (layout == pixelsPerInch) return menu;
  SetScreenFontDefaults(layout);
  return std::make_unique<TMenu>(fileName, system);
}

}  // namespace

// One reading of each folder for every name the check looks up: a large menu beside many
// files would otherwise read the folder again for each missing name.
TFindings CheckMenu(const std::string& fileName, const TCheckOptions& options) {
  // Kept for the whole run, so every check below shares one reading of each folder.
  const TLookupBurst oneReading(Platform::Current().Host());
  const std::unique_ptr<TMenu> read =
      ReadAtLayoutDensity(fileName, options.PixelsPerInch, options.System);
  const TMenu& menu = *read;
  const std::optional<TProfileScan> scan = menu.Ini().Scan();
  if (!scan) {
    return {{fileName, 0, TSeverity::Error,
             "no menu file here: the launcher would show one empty entry over menu.bmp; "
             "create menu.sfa"}};
  }
  TCheckContext context(*scan, menu, options);
  // The order decides only the order among findings on the same line, since TakeFindings sorts by
  // line.
  CheckSize(context);
  CheckKeysAndSections(context);
  CheckValues(context);
  CheckFiles(context);
  CheckActions(context);
  CheckLanguages(context);
  CheckLayout(context);
  CheckScaledWindow(context);
  CheckReach(context);
  CheckText(context);
  return context.TakeFindings();
}
