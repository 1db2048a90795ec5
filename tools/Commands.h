#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The subcommands of autorun-tool. Each takes the words after its own name and returns the
// process exit status: 0 done, 1 the input could not be handled, 2 a usage error.
int ListCommand(const std::vector<std::string>& args);
int DecodeCommand(const std::vector<std::string>& args);
int RenderCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int PreviewCommand(const std::vector<std::string>& args);
int PackCommand(const std::vector<std::string>& args);
int NewCommand(const std::vector<std::string>& args);

// What each subcommand takes, the one text its own usage error and the tool's usage show.
inline constexpr char ListUsage[] = "list PATH [--dpi N] [--system linux|windows] [--lang TAG]";
inline constexpr char CheckUsage[] =
    "check DIR|FILE [--json] [--dpi N] [--system linux|windows] [--lang TAG]";
inline constexpr char DecodeUsage[] = "decode FILE OUT.png [--size N] [--screen-bpp B]";
inline constexpr char RenderUsage[] =
    "render DIR OUT.png [--state idle|hot:N|down:N] [--focus N] [--client WxH] [--dpi N] "
    "[--scale S] [--outline] [--lang TAG]";
inline constexpr char PreviewUsage[] = "preview DIR [--edit] [--lang TAG]";
inline constexpr char NewUsage[] = "new DIR --picture FILE [--entries N] [--force]";
inline constexpr char PackUsage[] =
    "pack MENU_DIR OUT_DIR [--force] [--linux-launcher FILE] [--windows-launcher FILE] "
    "[--dpi N]";

// A subcommand's usage error: its usage on standard error, and status 2.
inline int UsageError(const char* usage) {
  std::fprintf(stderr, "usage: autorun-tool %s\n", usage);
  return 2;
}
