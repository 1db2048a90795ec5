/*
 * Checks ParseInteger against a table of texts, each paired with the int32 it must give or with
 * nullopt where it must be refused. Also checks that ParseIntegerDef returns its default only for
 * a refused text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "profile/IntegerText.h"

TEST(ParseInteger, AcceptsOnlyTheIntegerText) {
  struct Row {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  // Hex forms "$1F", "x1F" and "0x1F" all give 1*16+15 = 31. Hex may fill all 32 bits, so
  // "$FFFFFFFF" gives -1, while decimal must stay within INT32_MIN..INT32_MAX. A sign goes only
  // with decimal, and only leading spaces are skipped.
  const Row rows[] = {
      {"31", 31},
      {"$1F", 31},
      {"x1F", 31},
      {"X1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"+7", 7},
      {"007", 7},
      {"0", 0},
      {"-0", 0},
      {"   12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0x0FFFFFFF", 0x0FFFFFFF},
      {"00000000000000000042", 42},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"-$10", std::nullopt},
      {"-0x10", std::nullopt},
      {"+$10", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"21474836470", std::nullopt},
      {"$100000000", std::nullopt},
      {"12 ", std::nullopt},
      {"\t12", std::nullopt},
      {"- 5", std::nullopt},
      {"--5", std::nullopt},
      {"1,000", std::nullopt},
      {"0 ", std::nullopt},
      {"$G", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseInteger(row.text), row.expected) << '"' << row.text << '"';
  }
}

TEST(ParseInteger, DefaultOnlyWhereTheTextFails) {
  EXPECT_EQ(ParseIntegerDef("abc", 5), 5);
  // "0" parses, so the result is 0 and not the default 5.
  EXPECT_EQ(ParseIntegerDef("0", 5), 0);
}
