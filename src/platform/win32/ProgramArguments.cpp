#include "platform/ProgramArguments.h"

#include "platform/win32/SystemHeaders.h"

#include <memory>

#include "platform/win32/Win32Text.h"

namespace {

struct LocalFreer {
  void operator()(wchar_t** block) const { LocalFree(block); }
};

}  // namespace

// main's own arguments are not looked at: they are the same command line, narrowed.
std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> args(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!args) return {};
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(NarrowPath(args.get()[i]));
  return out;
}
