// The menu's integer texts, as a value and as a profile read takes them ("0x" too). The parse
// agrees with a plain reading of the forms it takes, and the decimal and hexadecimal texts of
// every value it gives read back to that value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "profile/IniFile.h"
#include "profile/IntegerText.h"

namespace {

bool AllOf(std::string_view digits, int base) {
  for (const char c : digits) {
    const bool decimal = c >= '0' && c <= '9';
    const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!decimal && !(base == 16 && hex)) return false;
  }
  return !digits.empty();
}

// The value of digits when it fits in limit, read with 64-bit arithmetic past leading zeros.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, int base, std::uint64_t limit) {
  if (!AllOf(digits, base)) return std::nullopt;
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (value > limit) return std::nullopt;
  return value;
}

// Spaces, then a signed decimal number or "$", "x", "X", "0x", "0X" and up to 32 bits of
// hexadecimal digits; nothing else around it.
std::optional<std::int32_t> Expected(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (text.empty()) return std::nullopt;
  std::string_view hex;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    hex = text.substr(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = text.substr(2);
  } else if (text.size() == 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return std::nullopt;
  }
  if (!hex.empty() || text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    const auto value = DigitsValue(hex, 16, 0xFFFFFFFF);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
  const auto value = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(negative ? 0 - *value : *value);
}

void CheckReadsBack(std::int32_t value) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
  if (ParseInteger(std::to_string(value)) != value) std::abort();
  if (ParseInteger(std::string("$") + hex) != value) std::abort();
  if (ProfileInteger(std::string("0x") + hex) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> value = ParseInteger(text);
  if (value != Expected(text)) std::abort();
  if (ParseIntegerDef(text, 7) != value.value_or(7)) std::abort();
  if (value) CheckReadsBack(*value);

  const std::optional<std::int32_t> read = ProfileInteger(text);
  const bool zeroX = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // "0x" reads as "$": the same digits after the other prefix.
  std::string dollarForm = "$";
  if (zeroX) dollarForm.append(text, 2);
  if (read != (zeroX ? Expected(dollarForm) : value)) std::abort();
  if (read) CheckReadsBack(*read);
  return 0;
}
