#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One argument of a message pattern: text for %s, a number for %d, an address for %p.
using FormatArg = std::variant<std::string, std::int64_t, std::uintptr_t>;

// Fills a fixed message pattern: %s takes text, %d a signed decimal, %p an address as 8 (or
// more) upper-case hexadecimal digits, %% a percent sign. Missing arguments leave the
// placeholder empty; surplus ones are ignored.
std::string FormatMessage(const char* pattern, const std::vector<FormatArg>& args);
