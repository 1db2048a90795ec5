// autorun-tool: the companion of the launcher for menu authors and tests.
#include <cstdio>
#include <string>
#include <vector>

#include "AutorunVersion.h"
#include "Commands.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

struct Command {
  const char* Name;
  int (*Run)(const std::vector<std::string>&);
  const char* Usage;
};

const Command CommandTable[] = {
    {"list", ListCommand, "list PATH [--dpi N] [--system linux|windows]"},
    {"check", CheckCommand, "check DIR|FILE [--json] [--dpi N]"},
    {"decode", DecodeCommand, "decode FILE OUT.png [--size N] [--screen-bpp B]"},
    {"render", RenderCommand,
     "render DIR OUT.png [--state idle|hot:N|down:N] [--client WxH] [--dpi N] [--outline]"},
    {"preview", PreviewCommand, "preview DIR"},
    {"pack", PackCommand,
     "pack MENU_DIR OUT_DIR [--force] [--linux-launcher FILE] [--windows-launcher FILE] "
     "[--dpi N]\n"
     "      (a stick or disc root: the menu, autorun, autorun.exe and autorun.inf)"},
};

int PrintUsage() {
  std::fprintf(stderr, "autorun-tool %s, usage:\n", AutorunVersion);
  for (const Command& command : CommandTable)
    std::fprintf(stderr, "  autorun-tool %s\n", command.Usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return PrintUsage();
  // No display: files, fonts and code pages are all the commands ask of the system.
  HeadlessPlatform host;
  CurrentPlatformScope current(host);
  const std::string name = argv[1];
  if (name == "--version") {
    std::printf("autorun-tool %s\n", AutorunVersion);
    return 0;
  }
  for (const Command& command : CommandTable) {
    if (name == command.Name) return command.Run(std::vector<std::string>(argv + 2, argv + argc));
  }
  return PrintUsage();
}
