/*
 * Tests three base helpers: MulDiv's rounding and its failure value, FormatMessage filling message
 * patterns from typed arguments, and the names and bases of the exception classes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "base/MulDiv.h"

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsOutsideThirtyTwoBits) {
  struct Row {
    int a, b, c, expected;
  };
  // Traced: 8*96/72 = 10.67 gives 11; -14*72/96 = -10.5 gives -11, so a half goes away from zero;
  // 7/3 gives 2 and 8/3 gives 3. A zero divisor, or a quotient past 32 bits (INT_MAX*INT_MAX,
  // INT_MIN*-1), gives -1. INT_MAX*2/2 still gives INT_MAX, because only the result has to fit.
  const Row rows[] = {
      {8, 96, 72, 11},           {8, 120, 72, 13},         {-14, 72, 96, -11},
      {14, 72, 96, 11},          {-15, 72, 96, -11},       {1, 1, 2, 1},
      {-1, 1, 2, -1},            {1, -1, 2, -1},           {-1, -1, 2, 1},
      {7, 1, 3, 2},              {8, 1, 3, 3},             {5, 1, 0, -1},
      {INT_MAX, INT_MAX, 1, -1}, {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, -1, 1, -1},
      {INT_MAX, 2, 2, INT_MAX},  {50, 6, 4, 75},           {10, 13, 8, 16},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.expected)
        << row.a << " * " << row.b << " / " << row.c;
  }
}

TEST(FormatMessage, FillsThePatternsOfTheFailures) {
  EXPECT_EQ(FormatMessage(Messages::SFOpenError, {std::string("/m/menu.bmp")}),
            "Cannot open file /m/menu.bmp");
  EXPECT_EQ(FormatMessage(Messages::SListIndexError, {std::int64_t{-1}}),
            "List index out of bounds (-1)");
  EXPECT_EQ(FormatMessage(Messages::SWin32Error, {std::int64_t{8}, std::string("No memory")}),
            "Win32 Error.  Code: 8.\nNo memory");
  // The address is written as eight zero-padded upper-case hex digits: 0x1A2B gives 00001A2B.
  EXPECT_EQ(FormatMessage(Messages::SException, {std::string("EFoo"), std::string("autorun"),
                                                 std::uintptr_t{0x1A2B}}),
            "Exception EFoo in module autorun at 00001A2B.\n");
  // A doubled percent sign gives one percent sign, and no arguments are needed.
  EXPECT_EQ(FormatMessage("100%%", {}), "100%");
}

TEST(Exception, ClassNamesAndBasesFollowTheFamily) {
  const EReadError read("Stream read error");
  const EFilerError& filer = read;
  const EStreamError& stream = read;
  const Exception& base = read;
  // Through a base reference, ClassName still names the most derived class; Message and what()
  // give the same text.
  EXPECT_STREQ(base.ClassName(), "EReadError");
  EXPECT_EQ(filer.Message(), "Stream read error");
  EXPECT_STREQ(stream.what(), "Stream read error");
  const EOutOfResources resources("Out of system resources");
  // EOutOfResources derives from EOutOfMemory and, through it, from EHeapException, but not from
  // the stream family.
  EXPECT_NE(dynamic_cast<const EOutOfMemory*>(&resources), nullptr);
  EXPECT_NE(dynamic_cast<const EHeapException*>(&resources), nullptr);
  EXPECT_EQ(dynamic_cast<const EStreamError*>(&static_cast<const Exception&>(resources)), nullptr);
}
