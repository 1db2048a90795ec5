/*
 * Tests LayoutText, which turns UTF-32 text, DT_ flags, a box width and a metrics source into
 * lines of cells, each with its character, x position, visibility and underline mark. FixedMetrics
 * gives whole-number widths, so every expected width below is a plain sum of tens and fives. Text
 * and Lines flatten cells back into strings so that whole layouts compare in one expectation. The
 * tests cover prefix ampersands, line endings, word breaking with and without the edit-control
 * rule, tabs, per-character extra width and breaks between ideographs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/TextLayout.h"

namespace {

// Letters 10 pixels, blanks 5, tab stops every 40.
TextMetricsSource FixedMetrics(int extra = 0) {
  // Characters below 0x20 measure 0, so carriage returns, line feeds and unexpanded tabs add no
  // width. The second member takes the per-character extra and the third the 40-pixel tab spacing.
  return {[](char32_t c) { return c == U' ' ? 5 : (c < 0x20 ? 0 : 10); }, extra, 40};
}

std::u32string Text(const TextLine& line) {
  std::u32string text;
  // Every cell is appended, visible or not, so hidden control characters still show in the string.
  for (const TextCell& cell : line.Cells) text += cell.Char;
  return text;
}

std::vector<std::u32string> Lines(const TextLayout& layout) {
  std::vector<std::u32string> lines;
  for (const TextLine& line : layout.Lines) lines.push_back(Text(line));
  return lines;
}

}  // namespace

TEST(TextLayout, PrefixesUnderlineTheNextCharacterAndDoubleAmpersandsShowOne) {
  struct Row {
    std::u32string text;
    unsigned flags;
    std::u32string shown;
    std::vector<bool> underlined;
  };
  // An ampersand marks the next shown character: in "a&b&c" both b and c are underlined, a
  // trailing one shows nothing, and a doubled one shows a single '&'. DT_NOPREFIX keeps all five
  // characters plain.
  const Row rows[] = {
      {U"&File", DT_SINGLELINE, U"File", {true, false, false, false}},
      {U"Fish&&Chips", DT_SINGLELINE, U"Fish&Chips", std::vector<bool>(10, false)},
      {U"AB&", DT_SINGLELINE, U"AB", {false, false}},
      {U"&", DT_SINGLELINE, U"", {}},
      {U"a&b&c", DT_SINGLELINE, U"abc", {false, true, true}},
      {U"&File", DT_SINGLELINE | DT_NOPREFIX, U"&File", std::vector<bool>(5, false)},
  };
  // The 1000-pixel box is wide enough that width never splits these rows.
  for (const Row& row : rows) {
    const TextLayout layout = LayoutText(row.text, row.flags, 1000, FixedMetrics());
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_EQ(Text(layout.Lines[0]), row.shown);
    std::vector<bool> underlined;
    for (const TextCell& cell : layout.Lines[0].Cells) underlined.push_back(cell.Underlined);
    EXPECT_EQ(underlined, row.underlined);
  }
}

TEST(TextLayout, CarriageReturnsAndLineFeedsBreakLinesUnlessSingleLine) {
  // "\r\n" breaks once, a lone '\r' or '\n' breaks each time, and the final '\n' leaves an empty
  // fifth line.
  const TextLayout lines = LayoutText(U"a\r\nb\rc\nd\n", 0, 1000, FixedMetrics());
  EXPECT_EQ(Lines(lines), (std::vector<std::u32string>{U"a", U"b", U"c", U"d", U""}));
  const TextLayout single = LayoutText(U"a\r\nb", DT_SINGLELINE, 1000, FixedMetrics());
  ASSERT_EQ(single.Lines.size(), 1u);
  EXPECT_EQ(single.Lines[0].Width, 20);  // the control characters take no room
  // Cell 1 is the '\r', kept in the line but hidden.
  EXPECT_FALSE(single.Lines[0].Cells[1].Visible);
}

TEST(TextLayout, EmptyTextHasNoLinesButALoneAmpersandHasOne) {
  EXPECT_TRUE(LayoutText(U"", DT_WORDBREAK, 100, FixedMetrics()).Lines.empty());
  // The lone prefix character shows nothing yet still yields one line.
  EXPECT_EQ(LayoutText(U"&", DT_WORDBREAK, 100, FixedMetrics()).Lines.size(), 1u);
  EXPECT_EQ(LayoutText(U"", 0, 100, FixedMetrics()).Width, 0);
}

TEST(TextLayout, WordBreakKeepsLinesInsideTheBox) {
  struct Row {
    std::u32string text;
    int box;
    std::vector<std::u32string> lines;
    std::vector<int> widths;
  };
  // "aaa bbb" measures 30 + 5 + 30 = 65, so it fits a box of 65 but not 64. With a box of 0, each
  // word still gets its own line.
  const Row rows[] = {
      {U"aaa bbb ccc", 70, {U"aaa bbb", U"ccc"}, {65, 30}},
      {U"aaa bbb ccc", 65, {U"aaa bbb", U"ccc"}, {65, 30}},
      {U"aaa bbb ccc", 64, {U"aaa", U"bbb", U"ccc"}, {30, 30, 30}},
      // The blanks at a break belong to neither line.
      {U"aaa   bbb", 40, {U"aaa", U"bbb"}, {30, 30}},
      // A word wider than the box overflows on a line of its own.
      {U"aa aaaaaaaaaa bb", 50, {U"aa", U"aaaaaaaaaa", U"bb"}, {20, 100, 20}},
      {U"aaaaaaaaaa", 50, {U"aaaaaaaaaa"}, {100}},
      // Leading blanks of a paragraph stay; trailing ones count.
      {U"  a", 100, {U"  a"}, {20}},
      {U"a  ", 100, {U"a  "}, {20}},
      {U"aa bb\ncc dd", 50, {U"aa bb", U"cc dd"}, {45, 45}},
      {U"aa bb", 0, {U"aa", U"bb"}, {20, 20}},
  };
  // Only DT_WORDBREAK is set, so a word wider than the box stays whole.
  for (const Row& row : rows) {
    const TextLayout layout = LayoutText(row.text, DT_WORDBREAK, row.box, FixedMetrics());
    EXPECT_EQ(Lines(layout), row.lines) << row.box;
    std::vector<int> widths;
    for (const TextLine& line : layout.Lines) widths.push_back(line.Width);
    EXPECT_EQ(widths, row.widths);
  }
}

// As an edit control breaks them: a word wider than the box goes on as far as it fits, on
// a line of its own after other words; every line takes at least one character.
TEST(TextLayout, EditControlBreaksAWordWiderThanTheBox) {
  struct Row {
    std::u32string text;
    int box;
    std::vector<std::u32string> lines;
  };
  // In a 50-pixel box, the 12-letter word starts a new line and is cut every 5 letters (50
  // pixels), leaving "bb c" at 35. "  bbbbbbb" takes 10 for the blanks plus four letters. A
  // 5-pixel box still takes one 10-pixel letter per line.
  const Row rows[] = {
      {U"aaaaaaaaaa", 50, {U"aaaaa", U"aaaaa"}},
      {U"aa bbbbbbbbbbbb c", 50, {U"aa", U"bbbbb", U"bbbbb", U"bb c"}},
      {U"  bbbbbbb", 50, {U"  bbbb", U"bbb"}},
      {U"bbb", 5, {U"b", U"b", U"b"}},
      {U"aaa bbb", 50, {U"aaa", U"bbb"}},
  };
  for (const Row& row : rows) {
    const TextLayout layout =
        LayoutText(row.text, DT_WORDBREAK | DT_EDITCONTROL, row.box, FixedMetrics());
    EXPECT_EQ(Lines(layout), row.lines) << row.box;
    // A single 10-pixel character may pass a narrower box, so the bound is the larger of the two.
    EXPECT_LE(layout.Width, std::max(row.box, 10));
  }
}

TEST(TextLayout, TheWidestLineGivesTheWidthAndAnOverlongWordWidensIt) {
  // The 10-letter word measures 100 on its own line, twice the box.
  const TextLayout layout = LayoutText(U"aa aaaaaaaaaa bb", DT_WORDBREAK, 50, FixedMetrics());
  EXPECT_EQ(layout.Width, 100);
}

TEST(TextLayout, WordBreakIsIgnoredOnASingleLine) {
  const TextLayout layout =
      LayoutText(U"aaa bbb ccc", DT_WORDBREAK | DT_SINGLELINE, 20, FixedMetrics());
  EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"aaa bbb ccc"}));
}

TEST(TextLayout, TabsGoToTheNextStopOnlyWhenExpanded) {
  // 'a' ends at 10, the tab moves to the stop at 40, 'b' ends at 50, the next tab moves to 80, and
  // 'c' ends at 90.
  const TextLayout expanded = LayoutText(U"a\tb\tc", DT_EXPANDTABS, 1000, FixedMetrics());
  ASSERT_EQ(expanded.Lines.size(), 1u);
  const auto& cells = expanded.Lines[0].Cells;
  EXPECT_EQ(cells[2].X, 40);
  EXPECT_EQ(cells[4].X, 80);
  EXPECT_FALSE(cells[1].Visible);
  EXPECT_EQ(expanded.Width, 90);
  const TextLayout plain = LayoutText(U"a\tb", 0, 1000, FixedMetrics());
  // Without DT_EXPANDTABS the tab measures 0, leaving 10 + 10.
  EXPECT_EQ(plain.Width, 20);
}

TEST(TextLayout, TabsAreBreakableBlanks) {
  // "aaa" ends at 30 and the tab moves to 40, so "bbb" would end at 70, past 50. The line breaks
  // at the tab.
  const TextLayout layout =
      LayoutText(U"aaa\tbbb", DT_WORDBREAK | DT_EXPANDTABS, 50, FixedMetrics());
  EXPECT_EQ(Lines(layout), (std::vector<std::u32string>{U"aaa", U"bbb"}));
}

TEST(TextLayout, CharacterExtraWidensEveryCharacter) {
  // With 2 extra per character, 'a' spans 0 to 12, so 'b' starts at 12. The space measures 5 + 2 =
  // 7.
  const TextLayout layout = LayoutText(U"ab c", DT_SINGLELINE, 1000, FixedMetrics(2));
  ASSERT_EQ(layout.Lines.size(), 1u);
  EXPECT_EQ(layout.Lines[0].Cells[1].X, 12);
  EXPECT_EQ(layout.Width, 12 + 12 + 7 + 12);
}

TEST(TextLayout, IdeographsBreakBetweenAnyTwoCharacters) {
  // Six ideographs of 10 in a 35-wide box, then a Latin word that stays whole.
  const TextLayout layout =
      LayoutText(U"\u65E5\u672C\u8A9E\u6587\u5B57\u5217abcd", DT_WORDBREAK, 35, FixedMetrics());
  // Three 10-pixel ideographs (30) fit in 35 and a fourth would not. "abcd" (40) may break from
  // the ideograph before it, but not within itself.
  EXPECT_EQ(Lines(layout),
            (std::vector<std::u32string>{U"\u65E5\u672C\u8A9E", U"\u6587\u5B57\u5217", U"abcd"}));
}
