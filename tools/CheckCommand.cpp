// autorun-tool check DIR|FILE [--json] [--dpi N] [--system linux|windows] [--lang TAG]: what the
// menu's author should fix.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "Json.h"
#include "MenuArguments.h"
#include "check/MenuCheck.h"

namespace {

constexpr int SecondCheckedPixelsPerInch = 120;

void Write(const std::string& text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Messages quote the menu's own bytes; what is no UTF-8 is written byte by byte.
std::string FindingsJson(const TFindings& findings) {
  std::string json = "[";
  for (const TFinding& finding : findings) {
    if (json.size() > 1) json += ",";
    json += JsonObject(teUtf8)
                .Text("File", finding.File)
                .Number("Line", finding.Line)
                .Text("Severity", SeverityName(finding.Severity))
                .Text("Message", finding.Message)
                .Finish();
  }
  return json + "]\n";
}

}  // namespace

int CheckCommand(const std::vector<std::string>& args) {
  const std::optional<MenuArguments> options = ParseMenuArguments(args, true, true);
  if (!options) return UsageError(CheckUsage);
  UseLanguage(options->Language);
  // Without --dpi, captions are measured at 100 % and at 125 % scaling, common on Windows.
  const TFindings findings =
      CheckMenu(MenuFileName(options->Path),
                TCheckOptions{options->PixelsPerInch, options->System,
                              options->PixelsPerInchGiven ? 0 : SecondCheckedPixelsPerInch});
  const std::string summary = FindingsSummary(findings) + "\n";
  if (options->Json) {
    Write(FindingsJson(findings), stdout);
    Write(summary, stderr);
  } else {
    for (const TFinding& finding : findings) Write(FindingText(finding) + "\n", stdout);
    Write(summary, stdout);
  }
  return HasErrors(findings) ? 1 : 0;
}
