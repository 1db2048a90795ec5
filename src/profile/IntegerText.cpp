/*
 * Reads 32-bit integers from text. ParseInteger skips leading spaces, picks decimal or hexadecimal
 * by the first one or two characters, and hands the digits to ParseDecimal or ParseHex, which
 * reject any non-digit, so trailing text fails the whole parse. ParseIntegerDef turns a failure
 * into a default.
 */
#include "profile/IntegerText.h"

namespace {

constexpr std::uint32_t DecimalLimit = 214748364;  // above this, one more digit overflows
// 0x0FFFFFFF * 16 + 15 is 0xFFFFFFFF, so a value no larger than this takes one more hex digit
// without wrapping.
constexpr std::uint32_t HexLimit = 0x0FFFFFFF;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > DecimalLimit) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // The unsigned accumulator can hold 2147483648 for the negative case. For example, "2147483649"
  // passes the per-digit check at 214748364 and is caught here.
  if (!negative && value > 2147483647u) return std::nullopt;
  if (negative && value > 2147483648u) return std::nullopt;
  // 0u - value wraps to the two's-complement pattern, so "-2147483648" gives the lowest int32.
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (value > HexLimit) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const std::string_view rest = text.substr(i);
  switch (rest[0]) {
    case '-':
      return ParseDecimal(rest.substr(1), true);
    case '+':
      return ParseDecimal(rest.substr(1), false);
    case '$':
    case 'x':
    case 'X':
      return ParseHex(rest.substr(1));
    case '0':
      // A lone "0" is zero, "0x" with no digits fails in ParseHex, and "012" is read as decimal
      // 12.
      if (rest.size() == 1) return 0;
      if (rest[1] == 'x' || rest[1] == 'X') return ParseHex(rest.substr(2));
      return ParseDecimal(rest, false);
    default:
      return ParseDecimal(rest, false);
  }
}

std::int32_t ParseIntegerDef(std::string_view text, std::int32_t defaultValue) {
  return ParseInteger(text).value_or(defaultValue);
}
