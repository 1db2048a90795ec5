/*
 * Checks SplitCommandLine against a table of command lines and the argument lists they must split
 * into.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/CommandLine.h"

using namespace posix;

TEST(SplitCommandLine, FollowsTheWindowsRulesForQuotesAndBackslashes) {
  struct Row {
    const char* text;
    std::vector<std::string> expected;
  };
  // Backslashes are literal unless a quote follows them: 2n backslashes then a quote give n
  // backslashes and the quote toggles quoting, while 2n+1 give n backslashes and a literal quote.
  // A doubled quote inside quotes gives one quote, and shell characters split only at whitespace.
  const Row rows[] = {
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"(a"b"" c d)", {R"(ab" c d)"}},
      {R"("ab\"c" "\\" d)", {R"(ab"c)", R"(\)", "d"}},
      {R"(--name "Demo user" --times 2)", {"--name", "Demo user", "--times", "2"}},
      {R"(C:\Program Files\x.exe)", {R"(C:\Program)", R"(Files\x.exe)"}},
      {R"("C:\Program Files\")", {R"(C:\Program Files")"}},
      {R"("C:\Program Files\\")", {R"(C:\Program Files\)"}},
      {R"(x"y z"w)", {"xy zw"}},
      {R"("unterminated run)", {"unterminated run"}},
      {R"(trailing\)", {R"(trailing\)"}},
      {R"(\")", {R"(")"}},
      {R"("" "")", {"", ""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"("a""b")", {R"(a"b)"}},
      {"  spaced \t out\t ", {"spaced", "out"}},
      {"", {}},
      {" \t ", {}},
      {"$(rm -rf ~); `id` | > x", {"$(rm", "-rf", "~);", "`id`", "|", ">", "x"}},
  };
  // The text is printed with each failure, because the rows hold no names.
  for (const Row& row : rows) {
    EXPECT_EQ(SplitCommandLine(row.text), row.expected) << "text: " << row.text;
  }
}
