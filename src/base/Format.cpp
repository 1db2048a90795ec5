/*
 * Fills a pattern left to right: each placeholder other than %% takes the next argument in order,
 * and ArgText turns it into text for its letter, so "%d%%" with {5} gives "5%".
 */
#include "base/Format.h"

#include <cstdio>

namespace {

// An unknown letter, or an argument whose type is not the one the letter wants, gives empty text,
// and the argument is still used up.
std::string ArgText(char conversion, const FormatArg& arg) {
  if (conversion == 's') {
    if (const auto* text = std::get_if<std::string>(&arg)) return *text;
  } else if (conversion == 'd') {
    if (const auto* number = std::get_if<std::int64_t>(&arg)) return std::to_string(*number);
  } else if (conversion == 'p') {
    if (const auto* address = std::get_if<std::uintptr_t>(&arg)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%08llX", static_cast<unsigned long long>(*address));
      return buffer;
    }
  }
  return {};
}

}  // namespace

std::string FormatMessage(const char* pattern, const std::vector<FormatArg>& args) {
  std::string result;
  std::size_t next = 0;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      result += *p;
      continue;
    }
    const char conversion = *++p;
    if (conversion == '%') {
      result += '%';
    } else if (next < args.size()) {
      result += ArgText(conversion, args[next++]);
    }
  }
  return result;
}
