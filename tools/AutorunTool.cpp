// autorun-tool: the companion of the launcher for menu authors and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "AutorunVersion.h"
#include "Commands.h"
#include "platform/ProgramArguments.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// One subcommand: the word that selects it, the function given the remaining words, its usage
// text, and a note printed under that usage.
struct Command {
  const char* Name;
  int (*Run)(const std::vector<std::string>&);
  const char* Usage;
  const char* Note = "";  // a line under the usage in the tool's overall usage
};

// This order is the order of the overall usage listing and the order in which main matches names.
const Command CommandTable[] = {
    {"list", ListCommand, ListUsage},
    {"check", CheckCommand, CheckUsage},
    {"decode", DecodeCommand, DecodeUsage},
    {"render", RenderCommand, RenderUsage},
    {"new", NewCommand, NewUsage,
     "      (starts a menu: the picture and a menu.sfa with a column of buttons on it)\n"},
    {"preview", PreviewCommand, PreviewUsage,
     "      (--edit: drag, resize and nudge the buttons; each change is written to menu.sfa)\n"},
    {"pack", PackCommand, PackUsage,
     "      (a stick or disc root: the menu, autorun, autorun.exe and autorun.inf)\n"},
};

void WriteUsage(std::FILE* out) {
  std::fprintf(out, "autorun-tool %s, usage:\n", AutorunVersion);
  for (const Command& command : CommandTable)
    std::fprintf(out, "  autorun-tool %s\n%s", command.Usage, command.Note);
  std::fprintf(out, "  autorun-tool --help | --version\n");
}

int PrintUsage() {
  WriteUsage(stderr);
  // Status 2 is the usage-error status, the same one UsageError returns.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = ProgramArguments(argc, argv);
  // With no words at all, the usage goes to standard error.
  if (args.empty()) return PrintUsage();
  // No display: files, fonts and code pages are all the commands ask of the system.
  HeadlessPlatform host;
  // The host is set as current here, before any command or option is looked at.
  CurrentPlatformScope current(host);
  const std::string& name = args.front();
  // Asked-for help goes to standard output with status 0; an unknown word gets the same text on
  // standard error with status 2.
  if (name == "--help" || name == "-h") {
    WriteUsage(stdout);
    return 0;
  }
  if (name == "--version") {
    std::printf("autorun-tool %s\n", AutorunVersion);
    return 0;
  }
  for (const Command& command : CommandTable) {
    // The command's own name is dropped, so the command receives only the words after it.
    if (name == command.Name)
      return command.Run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  return PrintUsage();
}
