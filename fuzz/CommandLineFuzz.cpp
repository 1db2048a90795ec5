// The parameter splitter: any text splits; arguments quoted back by the same rules and joined
// with spaces split into the same arguments; a text without quotes splits at its blanks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/CommandLine.h"

using namespace posix;

namespace {

// The argument in quotes, each backslash run doubled where a quote follows it.
std::string Quoted(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + '"';
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(" \t");
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(" \t", end);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> arguments = SplitCommandLine(text);

  std::string joined;
  for (const std::string& argument : arguments) joined += Quoted(argument) + ' ';
  if (SplitCommandLine(joined) != arguments) std::abort();

  if (text.find('"') == std::string_view::npos && arguments != SplitAtBlanks(text)) std::abort();
  return 0;
}
