/*
 * Tests the bounds TIniFile keeps when reading a menu file. At most MaxProfileFileBytes of the
 * file are read, and the parse stops before it passes a size budget. Cut() reports which bound was
 * hit. Sparse files let multi-gigabyte sizes be tested without using the disk. A subclass rewrites
 * the file during reads to show that a file changing under the reader is read again.
 * TProfileSections and DecodeProfileBytes are also tested directly for the parse budget and for
 * cutting decoded text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/IniFile.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t Limit = MaxProfileFileBytes;

struct Piece {
  std::uint64_t Offset;
  std::string Text;
};

// A file of size bytes that holds only the pieces; the rest is a hole that costs no disk.
std::string WriteSparse(const TempDir& dir, std::uint64_t size, const std::vector<Piece>& pieces) {
  const std::filesystem::path path = dir.Path() / "menu.sfa";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const Piece& piece : pieces) {
      file.seekp(static_cast<std::streamoff>(piece.Offset));
      file << piece.Text;
    }
  }
  std::filesystem::resize_file(path, size);
  return path.string();
}

}  // namespace

// Peak growth: the bytes read (at most the limit), with room for the sanitizers' shadow.
TEST(IniFileLimit, AFileOfSeveralGigabytesIsReadInBoundedMemory) {
  TempDir dir;
  // 6 GiB is far past the limit, so only the first piece lies within the bytes read.
  const std::uint64_t size = 6 * GiB;
  const TIniFile ini(WriteSparse(dir, size,
                                 {{0, "[Main]\nAppName=front\n"},
                                  {Limit + 100, "\n[Late]\nK=1\n"},
                                  {size - 20, "\n[End]\nK=2\n"}}));
  std::string front, late, end;
  const std::optional<std::size_t> growth = PeakMemoryGrowth([&] {
    front = ini.ReadString("Main", "AppName", "d");
    late = ini.ReadString("Late", "K", "d");
    end = ini.ReadString("End", "K", "d");
  });
  EXPECT_EQ(front, "front");
  // [Late] starts 100 bytes past the limit, so it is never seen, and neither is [End].
  EXPECT_EQ(late, "d");
  EXPECT_EQ(end, "d");
  EXPECT_EQ(ini.Cut(), pcFileSize);
  // The value checks run before the skip, so they hold even where no memory figure exists.
  if (!growth) GTEST_SKIP() << "no peak memory figure on this system";
  EXPECT_LT(*growth, 2 * Limit);
}

TEST(IniFileLimit, TheFirstLimitBytesAreReadAndNoMore) {
  struct Row {
    const char* name;
    std::uint64_t size;
    std::vector<Piece> pieces;
    const char* expected;
    TProfileCut cut;
  };
  // Zero bytes fill the space between pieces, so only [S] and the placed line hold keys.
  const Row rows[] = {
      {"a last line ending at the limit",
       Limit,
       {{0, "[S]\n"}, {Limit - 7, "\nK=last"}},
       "last",
       pcNone},
      {"a line across the limit is cut there",
       Limit + 1,
       {{0, "[S]\n"}, {Limit - 7, "\nK=last!"}},
       "last",
       pcFileSize},
      {"a line past the limit is absent",
       Limit + 8,
       {{0, "[S]\n"}, {Limit, "\nK=late"}},
       "d",
       pcFileSize},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const TIniFile ini(WriteSparse(dir, row.size, row.pieces));
    EXPECT_EQ(ini.ReadString("S", "K", "d"), row.expected) << row.name;
    EXPECT_EQ(ini.Cut(), row.cut) << row.name;
  }
}

// Lines far smaller than what their parse holds: the parse stops at the limit, and the peak is
// the bytes read and the parse, each within the limit.
TEST(IniFileLimit, AParseOfManyTinyLinesStaysBounded) {
  TempDir dir;
  std::string path;
  {
    std::string text;
    text.reserve(Limit);
    // Each n adds "[n]\nk=n\n" until the text is within 64 bytes of the limit. The whole file is
    // read, but the parse of so many small sections outgrows its budget first.
    for (std::uint32_t n = 0; text.size() + 64 < Limit; ++n) {
      const std::string number = std::to_string(n);
      text.append("[").append(number).append("]\nk=").append(number).append("\n");
    }
    path = dir.Write("menu.sfa", text);
  }
  const TIniFile ini(path);
  std::string first, last;
  const std::optional<std::size_t> growth = PeakMemoryGrowth([&] {
    first = ini.ReadString("0", "k", "d");
    last = ini.ReadString("4000000", "k", "d");
  });
  EXPECT_EQ(first, "0");
  EXPECT_EQ(last, "d");
  // The stop is reported as the parse size, not the file size.
  EXPECT_EQ(ini.Cut(), pcParseSize);
  if (!growth) GTEST_SKIP() << "no peak memory figure on this system";
  EXPECT_LT(*growth, 3 * Limit);
}

namespace {

// Rewrites the file after each of its first reads, as a writer racing the reader would; each
// new text is longer than the last.
class RacingIniFile : public TIniFile {
 public:
  RacingIniFile(std::string fileName, int changes)
      : TIniFile(std::move(fileName)), Changes_(changes) {}
  mutable int Reads = 0;

 protected:
  // After the base read, each of the first Changes_ reads rewrites the file with K set to Reads
  // 'x's. Each new text is one byte longer, so the size always differs from what was just read.
  std::optional<std::string> ReadFileBytes(const std::string& path,
                                           std::uint64_t size) const override {
    std::optional<std::string> bytes = TIniFile::ReadFileBytes(path, size);
    if (++Reads <= Changes_) {
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          << "[S]\nK=" << std::string(static_cast<std::size_t>(Reads), 'x') << "\n";
    }
    return bytes;
  }

 private:
  int Changes_;
};

}  // namespace

TEST(IniFileLimit, AFileChangingWhileReadIsReadAgain) {
  TempDir dir;
  const RacingIniFile once(dir.Write("menu.sfa", "[S]\nK=0\n"), 1);
  // Read 1 gets "K=0" and then writes "x". The change is noticed and read 2 gets "x", which stays
  // settled.
  EXPECT_EQ(once.ReadString("S", "K", "d"), "x");
  EXPECT_EQ(once.ReadString("S", "K", "d"), "x");
  EXPECT_EQ(once.Reads, 2);  // the second read found it settled and kept its parse

  const RacingIniFile always(dir.Write("menu.sfa", "[S]\nK=0\n"), 1000);
  // Read 1 writes "x", read 2 gets "x" and writes "xx", read 3 gets "xx" and writes "xxx". The
  // reader stops after three attempts and returns "xx".
  EXPECT_EQ(always.ReadString("S", "K", "d"), "xx");  // what the last attempt found
  EXPECT_EQ(always.Reads, 3);
  // Reads 4 to 6 get "xxx", "xxxx" and "xxxxx", and the last is returned.
  EXPECT_EQ(always.ReadString("S", "K", "d"), "xxxxx");  // never kept: read again
  EXPECT_EQ(always.Reads, 6);
}

TEST(ProfileSections, AParseStopsBeforeTheLineThatWouldPassItsBudget) {
  const std::string half = "[a]\nk=1\n[b]\nk=2\n";
  const std::string text = half + "[c]\nk=3\n[a]\nm=4\n";
  // The budget is exactly the footprint of the first two sections, so the full parse must stop
  // before [c].
  const std::size_t budget = TProfileSections::Parse(half).Footprint();
  const TProfileSections whole = TProfileSections::Parse(text);
  const TProfileSections cut = TProfileSections::Parse(text, budget);
  EXPECT_FALSE(whole.Cut());
  EXPECT_TRUE(cut.Cut());
  EXPECT_LE(cut.Footprint(), budget);
  EXPECT_EQ(cut.Find("b", "k"), "2");
  EXPECT_EQ(cut.Find("c", "k"), std::nullopt);
  EXPECT_EQ(whole.Find("c", "k"), "3");
  // A later [a] block is not merged, and only the first block's keys are found.
  EXPECT_EQ(whole.Find("a", "m"), std::nullopt);  // a later block of a repeated section
}

TEST(DecodeProfileBytes, TextIsCutAtTheLimit) {
  const std::string utf16 = std::string(
      "\xFF\xFE"
      "a\0\x16\x04\x3D\xD8\x00\xDE",
      10);  // aЖ😀
  struct Row {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::string expected;
    bool cut;
  };
  // The limit counts output UTF-8 bytes: "a" plus the 2-byte and 4-byte characters make 7. A limit
  // of 6 stops after 3 bytes rather than split the 4-byte character, and the mark is never
  // counted.
  const Row rows[] = {
      {"8-bit within", "abcdef", 6, "abcdef", false},
      {"8-bit past", "abcdef", 4, "abcd", true},
      {"UTF-8 mark not counted",
       "\xEF\xBB\xBF"
       "abc",
       3, "abc", false},
      {"UTF-16 within", utf16, 7, "a\xD0\x96\xF0\x9F\x98\x80", false},
      {"UTF-16 before a 4-byte character", utf16, 6, "a\xD0\x96", true},
      {"UTF-16 never inside a character", utf16, 2, "a", true},
  };
  for (const Row& row : rows) {
    const TDecodedText text = DecodeProfileBytes(row.bytes, row.limit);
    EXPECT_EQ(text.Text, row.expected) << row.name;
    EXPECT_EQ(text.Cut, row.cut) << row.name;
  }
}
