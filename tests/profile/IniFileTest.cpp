/*
 * Tests TIniFile's lookups and typed reads: name and value rules from shared lookup tables,
 * byte-order marks and the encoding reported, and the 2047 cut on values. Each read sees the file
 * as it now is, unless a TReadBurst holds one version. ReadFrom writes text to a fresh temporary
 * directory and does one lookup. A subclass shows that ReadInteger and ReadBool both go through
 * the virtual ReadString.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "profile/IniFile.h"
#include "profile/LookupMenus.h"
#include "profile/UnicodeMenus.h"
#include "support/TempDir.h"

namespace {

// Each call uses its own directory, so rows never see one another's files.
std::string ReadFrom(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& defaultValue) {
  TempDir dir;
  const TIniFile ini(dir.Write("menu.sfa", file));
  return ini.ReadString(section, key, defaultValue);
}

void ExpectLookups(const std::vector<LookupRow>& rows) {
  for (const LookupRow& row : rows) {
    EXPECT_EQ(ReadFrom(row.file, row.section, row.key, row.defaultValue), row.expected) << row.name;
  }
}

}  // namespace

TEST(IniFile, NamesIgnoreCaseAndBlanks) {
  ExpectLookups(NameLookups());
}

TEST(IniFile, ValuesAndQuotes) {
  ExpectLookups(ValueLookups());
}

TEST(IniFile, LinesSectionsAndRepeats) {
  ExpectLookups(LineLookups());
}

TEST(IniFile, Defaults) {
  ExpectLookups(DefaultLookups());
}

TEST(IniFile, MissingFileGivesTheDefault) {
  TempDir dir;
  // A missing file reads as empty: every read gives its default, and the encoding is teAnsi.
  const TIniFile ini((dir.Path() / "none.sfa").string());
  EXPECT_EQ(ini.ReadString("Main", "AppName", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("Main", "ProgCount", 7), 7);
  EXPECT_EQ(ini.Encoding(), teAnsi);
  // A directory given as the file also gives defaults.
  const TIniFile onDirectory(dir.Path().string());
  EXPECT_EQ(onDirectory.ReadString("Main", "AppName", "d"), "d");
}

#ifndef _WIN32
// Pipes and devices by name are POSIX's.
TEST(IniFile, OnlyRegularFilesAreRead) {
  TempDir dir;
  const std::string fifo = (dir.Path() / "menu.sfa").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const TIniFile ini(fifo);  // opening a pipe with no writer would block
  EXPECT_EQ(ini.ReadString("Main", "AppName", "d"), "d");
  // /dev/zero is a device rather than a regular file, so it is never read.
  EXPECT_EQ(TIniFile("/dev/zero").ReadString("Main", "AppName", "d"), "d");
}
#endif

TEST(IniFile, ValuesAreCutAt2047Bytes) {
  const std::string value(3000, 'v');
  // In an 8-bit file, file values and defaults alike are cut to 2047 bytes. A value of exactly
  // 2047 stays whole.
  EXPECT_EQ(ReadFrom("[S]\nK=" + value + "\n", "S", "K", ""), value.substr(0, 2047));
  EXPECT_EQ(ReadFrom("", "S", "K", value), value.substr(0, 2047));
  EXPECT_EQ(ReadFrom("[S]\nK=" + value.substr(0, 2047) + "\n", "S", "K", "").size(), 2047u);
}

TEST(IniFile, EightBitTextPassesByteForByte) {
  std::string bytes;
  // Every byte from 0x80 to 0xFF passes unchanged when there is no mark.
  for (int c = 0x80; c <= 0xFF; ++c) bytes += static_cast<char>(c);
  TempDir dir;
  const TIniFile ini(dir.Write("menu.sfa", "[S]\nK=" + bytes + "\n"));
  EXPECT_EQ(ini.ReadString("S", "K", ""), bytes);
  EXPECT_EQ(ini.Encoding(), teAnsi);
}

TEST(IniFile, ByteOrderMarks) {
  struct Row {
    const char* name;
    std::string file;
    std::string expected;
  };
  const Row rows[] = {
      {"UTF-8 mark dropped", "\xEF\xBB\xBF[S]\nK=\xC3\xA9\n", "\xC3\xA9"},
      {"UTF-16 LE", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE9\0\x3D\xD8\x00\xDE", 20),
       "\xC3\xA9\xF0\x9F\x98\x80"},
      {"UTF-16 BE", std::string("\xFE\xFF\0[\0S\0]\0\r\0K\0=\x04\x10", 16), "\xD0\x90"},
      {"UTF-16 unpaired surrogate", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\x00\xD8", 16),
       "\xEF\xBF\xBD"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const TIniFile ini(dir.Write("menu.sfa", row.file));
    EXPECT_EQ(ini.ReadString("S", "K", "d"), row.expected) << row.name;
    EXPECT_EQ(ini.Encoding(), teUtf8) << row.name;
  }
}

// As the desktop's wide calls count: UTF-16 code units, a character never split.
TEST(IniFile, ValuesInUnicodeMenusAreCutAt2047Characters) {
  for (const UnicodeCutRow& row : UnicodeCutRows(MaxProfileValueLength)) {
    const std::u16string file = u"[S]\nK=" + row.text + u"\n";
    const std::string expected = Utf8Of(row.text.substr(0, row.keptUnits));
    EXPECT_EQ(ReadFrom(Utf8File(file), "S", "K", ""), expected) << "UTF-8: " << row.name;
    EXPECT_EQ(ReadFrom(Utf16LeFile(file), "S", "K", ""), expected) << "UTF-16: " << row.name;
    // Defaults are cut by the same character rule.
    EXPECT_EQ(ReadFrom(Utf8File(u"[S]\n"), "S", "K", Utf8Of(row.text)), expected)
        << "default: " << row.name;
  }
  // In a UTF-8 file, a byte that forms no character counts as one unit. Stray is 2048 bytes, so
  // only the last "b" is dropped.
  const std::string stray = std::string(2046, 'a') + "\xFF" + "b";  // a byte of no character
  EXPECT_EQ(ReadFrom("\xEF\xBB\xBF[S]\nK=" + stray + "\n", "S", "K", ""), stray.substr(0, 2047));
}

TEST(IniFile, IntegersAndBooleans) {
  TempDir dir;
  const TIniFile ini(dir.Write("menu.sfa",
                               "[S]\nA=$1F\nB=0x1F\nC=0X1f\nD=x1F\nE=31\nF= 3 \nG=3 ; c\n"
                               "H=0x\nI=\nT0=0\nT1=0x0\nT2=2\nT3=-1\nW1=false\nW2=yes\n"));
  struct Row {
    const char* key;
    std::int32_t expected;
  };
  for (const Row row : {Row{"A", 31}, Row{"B", 31}, Row{"C", 31}, Row{"D", 31}, Row{"E", 31},
                        Row{"F", 3}, Row{"G", -5}, Row{"H", -5}, Row{"I", -5}, Row{"none", -5}}) {
    EXPECT_EQ(ini.ReadInteger("S", row.key, -5), row.expected) << row.key;
  }
  struct BoolRow {
    const char* key;
    bool defaultValue;
    bool expected;
  };
  // Any integer other than 0 is true and 0 is false, including "0x0". Words such as "false" or
  // "yes" and empty values give the default.
  const BoolRow bools[] = {
      {"T0", true, false},  {"T1", true, false}, {"T2", false, true},
      {"T3", false, true},  {"E", false, true},  {"W1", true, true},
      {"W2", false, false}, {"I", true, true},   {"none", false, false},
  };
  for (const BoolRow& row : bools) {
    EXPECT_EQ(ini.ReadBool("S", row.key, row.defaultValue), row.expected) << row.key;
  }
}

TEST(IniFile, EachReadSeesTheFileAsItIsNow) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", "[S]\nK=1\n");
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "1");

  // The new text differs in size from the first.
  dir.Write("menu.sfa", "[S]\nK=22\n");  // another size
  EXPECT_EQ(ini.ReadString("S", "K", ""), "22");

  dir.Write("other.sfa", "[S]\nK=33\n");  // same size, another file
  // Same size but a different file put in place by rename, which must still be noticed.
  std::filesystem::rename(dir.Path() / "other.sfa", path);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "33");

  dir.Write("menu.sfa", "[S]\nK=44\n");  // same size, same file, a later time
  // Same file and same size, but a modification time 5 seconds later.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(ini.ReadString("S", "K", ""), "44");

  std::filesystem::remove(path);
  // Once the file is removed, reads give the default again.
  EXPECT_EQ(ini.ReadString("S", "K", "gone"), "gone");

  dir.Write("menu.sfa", "\xEF\xBB\xBF[S]\nK=5\n");
  EXPECT_EQ(ini.ReadString("S", "K", ""), "5");
  // The encoding follows the file as now read.
  EXPECT_EQ(ini.Encoding(), teUtf8);
}

namespace {

// Counts the reads that reach ReadString through the typed reads.
class CountingIniFile : public TIniFile {
 public:
  using TIniFile::TIniFile;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const override {
    ++Reads;
    return TIniFile::ReadString(section, key, defaultValue);
  }
  mutable int Reads = 0;
};

}  // namespace

TEST(IniFile, TypedReadsGoThroughTheVirtualReadString) {
  TempDir dir;
  const CountingIniFile ini(dir.Write("menu.sfa", "[S]\nK=1\n"));
  // Both typed reads are called through the base type, and each must reach the override exactly
  // once.
  const TCustomIniFile& base = ini;
  EXPECT_EQ(base.ReadInteger("S", "K", 0), 1);
  EXPECT_TRUE(base.ReadBool("S", "K", false));
  EXPECT_EQ(ini.Reads, 2);
}

TEST(IniFile, NameNotOnDiskAsWrittenIsMatchedWithoutCase) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "Disc");
  dir.Write("Disc/MENU.SFA", "[Main]\nAppName=found\n");
  // Mixed case and a backslash separator still find the file when its name is matched without
  // case.
  const TIniFile ini(dir.Path().string() + "/disc\\menu.sfa");
  EXPECT_EQ(ini.ReadString("Main", "AppName", ""), "found");
}

TEST(IniFile, ABurstOfReadsTakesOneVersionOfTheFile) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", "[Main]\nAppName=First\nIcon=first.ico\n");
  const TIniFile ini(path);
  {
    // While the burst lives, every read uses the version read first. After it ends, the next read
    // sees the rewritten file.
    const TIniFile::TReadBurst burst(ini);
    EXPECT_EQ(ini.ReadString("Main", "AppName", ""), "First");
    dir.Write("menu.sfa", "[Main]\nAppName=Second, a longer name\nIcon=second.ico\n");
    EXPECT_EQ(ini.ReadString("Main", "Icon", ""), "first.ico");
  }
  EXPECT_EQ(ini.ReadString("Main", "Icon", ""), "second.ico");
}
