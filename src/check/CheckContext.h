#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Geometry.h"
#include "check/Finding.h"
#include "check/MenuCheck.h"
#include "launcher/Menu.h"
#include "profile/IniFile.h"

// What every group of checks reads: the file line by line, the model the launcher builds
// from it, and where each key that the launcher reads stands.
class TCheckContext {
 public:
  TCheckContext(const TProfileScan& scan, const TMenu& menu, const TCheckOptions& options);

  const TProfileScan& Scan() const { return Scan_; }
  const TMenu& Menu() const { return Menu_; }
  const TCheckOptions& Options() const { return Options_; }
  // The entries the launcher builds.
  std::int32_t EntryCount() const;

  // The key's line in the first block of the section (names without regard to case), as the
  // reads find it; null when the reads find nothing.
  const TProfileLine* KeyLine(const std::string& section, const std::string& key) const;
  // The key's language variants in the first block of the section ("ButtonText.de",
  // "ButtonText.pt_BR"), in the order of their names.
  std::vector<const TProfileLine*> Variants(const std::string& section,
                                            const std::string& key) const;
  // The line of the section's first head; 0 when there is none.
  int SectionLine(const std::string& section) const;
  // The key's line, else its section's, else 0: where a finding about the key belongs.
  int LineFor(const std::string& section, const std::string& key) const;

  // The picture's size once the file checks have loaded it.
  std::optional<TPoint> PictureSize;

  void Report(int line, TSeverity severity, std::string message);
  TFindings TakeFindings();

 private:
  const TProfileScan& Scan_;
  const TMenu& Menu_;
  TCheckOptions Options_;
  std::map<std::string, int> Sections_;
  std::map<std::pair<std::string, std::string>, const TProfileLine*> Keys_;
  TFindings Findings_;
};

// "Prog_" and the entry's 1-based number.
std::string EntrySection(std::int32_t number);
// A section's and a key's name as the messages show them: "[name]" and "'name'".
std::string Bracketed(std::string_view name);
std::string Quoted(std::string_view name);

// Whether a value holds what looks like a comment after it ("a.pdf ; the manual"): the menu
// has comments only on lines of their own, so it is part of the value.
bool HasCommentAfterValue(std::string_view value);

// The groups of checks, in the order they run.
void CheckKeysAndSections(TCheckContext& context);
void CheckValues(TCheckContext& context);
void CheckFiles(TCheckContext& context);
void CheckActions(TCheckContext& context);
void CheckLanguages(TCheckContext& context);
void CheckLayout(TCheckContext& context);
void CheckScaledWindow(TCheckContext& context);
void CheckReach(TCheckContext& context);
void CheckText(TCheckContext& context);
