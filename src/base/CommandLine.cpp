#include "base/CommandLine.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Consumes the run of backslashes at `pos` and the quote after it when that quote is escaped;
// returns the position of the next character still to read.
std::size_t TakeBackslashes(std::string_view text, std::size_t pos, std::string& argument) {
  std::size_t end = pos;
  while (end < text.size() && text[end] == '\\') ++end;
  const std::size_t count = end - pos;
  if (end == text.size() || text[end] != '"') {
    argument.append(count, '\\');
    return end;
  }
  argument.append(count / 2, '\\');
  if (count % 2 == 0) return end;
  argument += '"';
  return end + 1;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> arguments;
  std::string argument;
  bool inArgument = false;
  bool quoted = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (!quoted && IsBlank(c)) {
      if (inArgument) arguments.push_back(std::move(argument));
      argument.clear();
      inArgument = false;
      ++pos;
      continue;
    }
    inArgument = true;
    if (c == '\\') {
      pos = TakeBackslashes(text, pos, argument);
    } else if (c == '"' && quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
      argument += '"';
      pos += 2;
    } else if (c == '"') {
      quoted = !quoted;
      ++pos;
    } else {
      argument += c;
      ++pos;
    }
  }
  if (inArgument) arguments.push_back(std::move(argument));
  return arguments;
}
