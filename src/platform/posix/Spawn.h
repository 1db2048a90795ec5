#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace posix {

// A program to start on its own, detached from the launcher.
struct SpawnRequest {
  std::vector<std::string> Argv;  // Argv[0] is the path of the program file
  // Run instead when Argv[0] is in no format the system can execute (a text file with the
  // executable bit, as every file on some removable media); empty: none.
  std::vector<std::string> FallbackArgv;
  std::string Directory;  // working directory; empty or unusable: the launcher's own
};

// Starts the request's program directly (no shell) in a new session, with only descriptors
// 0-2 inherited and signal dispositions reset. The program is a grandchild whose parent has
// already ended, so it never becomes the launcher's zombie and outlives the launcher. True
// when the program's image was started; it is not waited for.
bool SpawnDetached(const SpawnRequest& request);

// Runs a program directly (no shell) and waits for it: its standard output, at most
// MaxCapturedOutput bytes, when it exits with status 0 within limit; nothing otherwise (a
// program still running then is killed, with every process it started: it runs in a process
// group of its own). It reads nothing (standard input is /dev/null),
// its errors are dropped, and it runs in the "C" locale so that its words are untranslated.
std::optional<std::string> CaptureOutput(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds limit);
inline constexpr std::size_t MaxCapturedOutput = 64 * 1024;

}  // namespace posix
