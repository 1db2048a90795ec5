/*
 * Formats findings as text and tallies them by severity. FindingText and FindingsSummary both
 * build on SeverityName, and the summary and HasErrors rest on the same counting helper.
 */
#include "check/Finding.h"

#include <algorithm>

#include "base/Printable.h"

namespace {

std::string Counted(long count, const char* noun) {
  // Zero reads as "no errors" rather than "0 errors", and a count of one takes no plural s.
  if (count == 0) return std::string("no ") + noun + "s";
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

long CountOf(const TFindings& findings, TSeverity severity) {
  return std::count_if(findings.begin(), findings.end(),
                       [&](const TFinding& finding) { return finding.Severity == severity; });
}

}  // namespace

const char* SeverityName(TSeverity severity) {
  switch (severity) {
    case TSeverity::Error:
      return "error";
    case TSeverity::Warning:
      return "warning";
    case TSeverity::Note:
      return "note";
  }
  // Reached only for a value outside the three enumerators, which a cast can produce; it falls
  // back to the mildest name.
  return "note";
}

// Messages quote the menu's values and file names, which may hold control characters.
std::string FindingText(const TFinding& finding) {
  std::string text = Printable(finding.File) + ":";
  if (finding.Line > 0) text += std::to_string(finding.Line) + ":";
  return text + " " + SeverityName(finding.Severity) + ": " + Printable(finding.Message);
}

std::string FindingsSummary(const TFindings& findings) {
  return Counted(CountOf(findings, TSeverity::Error), "error") + ", " +
         Counted(CountOf(findings, TSeverity::Warning), "warning") + ", " +
         Counted(CountOf(findings, TSeverity::Note), "note");
}

bool HasErrors(const TFindings& findings) {
  return CountOf(findings, TSeverity::Error) > 0;
}
