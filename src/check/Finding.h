#pragma once

#include <string>
#include <vector>

// How much a finding matters: errors stop the launcher or make an entry unusable, warnings
// are what silently falls back or differs between machines, notes are worth knowing.
enum class TSeverity { Error, Warning, Note };

const char* SeverityName(TSeverity severity);  // "error", "warning", "note"

// One thing a menu author should know, at a line of a file (0: the file as a whole).
struct TFinding {
  std::string File;
  int Line = 0;
  TSeverity Severity = TSeverity::Note;
  std::string Message;
};

using TFindings = std::vector<TFinding>;

// "FILE:LINE: error: message" (no LINE for the whole file).
std::string FindingText(const TFinding& finding);

// "2 errors, 1 warning, no notes".
std::string FindingsSummary(const TFindings& findings);

bool HasErrors(const TFindings& findings);
