/*
 * Tests the profile writer: SetProfileValues rewrites profile text in memory and
 * WriteProfileValues does it for a file, each taking a span of section, key and value changes.
 * Expected outputs are whole byte strings, so every kept byte is checked. A round trip reuses the
 * reader's menus, snapshotting every read through TIniFile before and after a write. The file
 * tests cover permissions, finding a file whose name differs in case, read-only files and folders,
 * a missing file and symbolic links.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "profile/IniFile.h"
#include "profile/LookupMenus.h"
#include "profile/ProfileWriter.h"
#include "profile/UnicodeMenus.h"
#include "support/TempDir.h"

namespace {

// Wraps one change in a one-element span. A refused change gives nullopt, turned into "(refused)"
// so it compares with the expected text.
std::string Set(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value) {
  const TProfileValue change{section, key, value};
  return SetProfileValues(file, {&change, 1}).value_or("(refused)");
}

std::string Utf16BeFile(std::u16string_view text) {
  // The bytes FE FF mark big-endian order, and each unit then goes high byte first, so u"A" gives
  // 00 41.
  std::string bytes = "\xFE\xFF";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

std::string FileBytes(const std::string& path) {
  // Binary mode keeps CR and LF bytes as they are on Windows.
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

struct Read {
  std::string Section;
  std::string Key;
  std::string Value;
};

// Every key line of the file read by its section's and its own name.
std::vector<Read> EveryRead(const std::string& path) {
  const TIniFile ini(path);
  std::vector<Read> reads;
  std::string section;
  const std::optional<TProfileScan> scan = ini.Scan();
  // A text that gives no scan yields no reads.
  for (const TProfileLine& line : scan ? scan->Lines : std::vector<TProfileLine>{}) {
    // The latest section head names the section of each key line below it.
    if (line.Kind == plSection) section = line.Name;
    if (line.Kind != plKey) continue;
    const std::string key(line.Name);
    // Reads go by name, so a repeated key records the first line's value, which is what the reader
    // gives, not that line's own text.
    reads.push_back({section, key, ini.ReadString(section, key, "d")});
  }
  return reads;
}

// Only spaces are cut, as the reader cuts its arguments; a tab stays.
std::string TrimmedName(std::string name) {
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

TEST(ProfileWriter, ChangesOnlyTheValueAndKeepsEveryOtherByte) {
  struct Row {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;
  };
  // Trace "comments, blanks and case stay": the reader's value of "  x  =  1  ; c" is "1  ; c", so
  // all of it becomes 7 while the blanks before it stay. A missing key goes after the last key
  // line of the section's first block, before blanks and comments, in the file's own line end. An
  // empty file gets CR LF.
  const Row rows[] = {
      {"LF", "[Main]\nX=1\nY=2\n", "Main", "Y", "30", "[Main]\nX=1\nY=30\n"},
      {"CR LF", "[Main]\r\nX=1\r\nY=2\r\n", "Main", "X", "10", "[Main]\r\nX=10\r\nY=2\r\n"},
      {"CR alone", "[Main]\rX=1\rY=2", "Main", "Y", "5", "[Main]\rX=1\rY=5"},
      {"comments, blanks and case stay", "; top\n\n[ prog_1 ]\n  ; x\n  x  =  1  ; c\nW=3\n",
       "Prog_1", "X", "7", "; top\n\n[ prog_1 ]\n  ; x\n  x  =  7\nW=3\n"},
      {"blanks around the value stay", "[S]\nX =\t 12 \t\nY=1\n", "S", "X", "3",
       "[S]\nX =\t 3 \t\nY=1\n"},
      {"double quotes stay", "[S]\nX=\"12\"\n", "S", "X", "3", "[S]\nX=\"3\"\n"},
      {"single quotes stay", "[S]\nX= '12' \n", "S", "X", "3", "[S]\nX= '3' \n"},
      {"an empty value", "[S]\nX=\nY=1\n", "S", "X", "4", "[S]\nX=4\nY=1\n"},
      {"an empty value with blanks", "[S]\nX=   \n", "S", "X", "4", "[S]\nX=4   \n"},
      {"a value that needs quotes", "[S]\nX=1\n", "S", "X", " a ", "[S]\nX=\" a \"\n"},
      {"the first of a repeated key", "[S]\nX=1\nx=2\n", "S", "X", "9", "[S]\nX=9\nx=2\n"},
      {"the first block of a repeated section", "[S]\nX=1\n[T]\nX=5\n[s]\nX=2\n", "S", "X", "9",
       "[S]\nX=9\n[T]\nX=5\n[s]\nX=2\n"},
      {"a key only in a later block goes into the first", "[S]\nA=1\n[T]\n[S]\nX=2\n", "S", "X",
       "9", "[S]\nA=1\nX=9\n[T]\n[S]\nX=2\n"},
      {"another section's key is not the one", "[T]\nX=1\n[S]\nY=2\n", "S", "X", "9",
       "[T]\nX=1\n[S]\nY=2\nX=9\n"},
      {"a missing key after the section's last key", "[S]\nA=1\n\n; next\n[T]\n", "S", "X", "9",
       "[S]\nA=1\nX=9\n\n; next\n[T]\n"},
      {"a missing key with CR LF", "[S]\r\nA=1\r\n[T]\r\n", "S", "X", "9",
       "[S]\r\nA=1\r\nX=9\r\n[T]\r\n"},
      {"a missing key in a section of no keys", "[S]\n; none\n[T]\n", "S", "X", "9",
       "[S]\nX=9\n; none\n[T]\n"},
      {"a missing key after a last line without a line end", "[S]\nA=1", "S", "X", "9",
       "[S]\nA=1\nX=9"},
      {"a value on a last line without a line end", "[S]\nX=1", "S", "X", "22", "[S]\nX=22"},
      {"a missing section", "[S]\r\nA=1\r\n", "T", "X", "9", "[S]\r\nA=1\r\n[T]\r\nX=9\r\n"},
      {"a missing section after a last line without a line end", "[S]\nA=1", "T", "X", "9",
       "[S]\nA=1\n[T]\nX=9\n"},
      {"an empty file", "", "T", "X", "9", "[T]\r\nX=9\r\n"},
      {"keys before any head are no keys", "X=1\n[S]\n", "S", "X", "9", "X=1\n[S]\nX=9\n"},
      {"8-bit text passes byte for byte", "[S]\nA=\xE9\xFF\x80\nX=1\n", "S", "X", "2",
       "[S]\nA=\xE9\xFF\x80\nX=2\n"},
      {"a UTF-8 byte order mark stays", "\xEF\xBB\xBF[S]\nA=\xC3\xA9\nX=1\n", "S", "X", "\xD0\x96",
       "\xEF\xBB\xBF[S]\nA=\xC3\xA9\nX=\xD0\x96\n"},
      {"a line break in the value is refused", "[S]\nX=1\n", "S", "X", "1\n[T]", "(refused)"},
      {"a key that would be a comment is refused", "[S]\n", "S", ";X", "1", "(refused)"},
      {"a section name with ] is refused", "[S]\n", "S]", "X", "1", "(refused)"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Set(row.file, row.section, row.key, row.value), row.expected) << row.name;
}

TEST(ProfileWriter, Utf16FilesStayUtf16InTheirByteOrder) {
  const struct {
    const char* name;
    std::u16string file;
    std::string section;
    std::string key;
    std::string value;
    std::u16string expected;
  } rows[] = {
      {"a value", u"[S]\r\nA=\u0416\U0001F600\r\nX=1\r\n", "S", "X", "250",
       u"[S]\r\nA=\u0416\U0001F600\r\nX=250\r\n"},
      {"a value of other letters", u"[S]\nX=1\n", "S", "X", "\xD0\x96\xF0\x9F\x98\x80",
       u"[S]\nX=\u0416\U0001F600\n"},
      {"a name of other letters", u"[\u0416]\nX=1\n", "\xD0\x96", "X", "2", u"[\u0416]\nX=2\n"},
      {"a missing key", u"[S]\nA=1\n", "S", "X", "2", u"[S]\nA=1\nX=2\n"},
      {"a missing section", u"[S]\nA=1", "T", "X", "2", u"[S]\nA=1\n[T]\nX=2\n"},
  };
  for (const auto& row : rows) {
    // Each row runs in both byte orders. Values and names are passed as UTF-8 and must come out as
    // UTF-16 in the file's order.
    EXPECT_EQ(Set(Utf16LeFile(row.file), row.section, row.key, row.value),
              Utf16LeFile(row.expected))
        << "LE: " << row.name;
    EXPECT_EQ(Set(Utf16BeFile(row.file), row.section, row.key, row.value),
              Utf16BeFile(row.expected))
        << "BE: " << row.name;
  }
  // A stray last byte is kept where it was.
  EXPECT_EQ(Set(Utf16LeFile(u"[S]\nX=1\n") + "\x41", "S", "X", "2"),
            Utf16LeFile(u"[S]\nX=2\n") + "\x41");
}

TEST(ProfileWriter, SeveralValuesAtOnce) {
  const TProfileValue changes[] = {{"Prog_1", "X", "5"},
                                   {"Prog_1", "Y", "6"},
                                   {"Prog_1", "Width", "70"},
                                   {"Prog_1", "Height", "8"}};
  // Existing keys change in place, and missing ones are added after the last key in the order the
  // changes were given.
  EXPECT_EQ(SetProfileValues("[Prog_1]\nX=1\nY=2\nButtonText=Go\n", changes),
            "[Prog_1]\nX=5\nY=6\nButtonText=Go\nWidth=70\nHeight=8\n");
}

// Read, change one value, write, read: that value changed and no other read did; writing the
// old value back gives the old bytes.
TEST(ProfileWriter, RoundTripOverTheReadersMenus) {
  std::vector<LookupRow> rows;
  // Rows from all four of the reader's menus are gathered into one list.
  for (auto table : {NameLookups, ValueLookups, LineLookups, DefaultLookups}) {
    for (LookupRow& row : table()) rows.push_back(std::move(row));
  }
  for (const LookupRow& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string path = dir.Write("menu.sfa", row.file);
    const std::vector<Read> reads = EveryRead(path);
    // Taken before the write, since an absent key gets a new line and writing the old value back
    // could not restore the bytes.
    const bool existed = TIniFile(path).ValueExists(row.section, row.key);
    const std::string oldValue = TIniFile(path).ReadString(row.section, row.key, "");
    const TProfileValue change{row.section, row.key, "changed value"};
    std::string error;
    // A refused change must leave the file as it was.
    if (!WriteProfileValues(path, {&change, 1}, error)) {
      // Only a name that no line can hold (one the reader never finds) is refused.
      EXPECT_FALSE(existed) << error;
      EXPECT_EQ(FileBytes(path), row.file);
      continue;
    }
    const TIniFile after(path);
    EXPECT_EQ(after.ReadString(row.section, row.key, "d"), "changed value");
    // The arguments are trimmed as the reader trims them, so the reads skipped below are exactly
    // those of the changed key.
    const TProfileValue lookedUp{TrimmedName(row.section), TrimmedName(row.key), ""};
    for (const Read& read : reads) {
      // Compared without ASCII case, since the reader matches names that way.
      if (LowerAscii(read.Section) == LowerAscii(lookedUp.Section) &&
          LowerAscii(read.Key) == LowerAscii(lookedUp.Key))
        continue;
      EXPECT_EQ(after.ReadString(read.Section, read.Key, "d"), read.Value)
          << read.Section << "/" << read.Key;
    }
    // Quotes and blanks around a value are kept by the writer, so writing the old value back must
    // give the original bytes.
    if (existed) {
      const TProfileValue back{row.section, row.key, oldValue};
      ASSERT_TRUE(WriteProfileValues(path, {&back, 1}, error)) << error;
      EXPECT_EQ(FileBytes(path), row.file);
    }
  }
}

namespace {

namespace fs = std::filesystem;

// The write bits of owner, group and others, removed together to make a file or folder unwritable.
constexpr fs::perms AllWrite =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Sets key X of section S; only success counts, and the reason for a failure goes to error.
bool WriteX(const std::string& path, const std::string& value, std::string& error) {
  const TProfileValue change{"S", "X", value};
  return WriteProfileValues(path, {&change, 1}, error).has_value();
}

}  // namespace

TEST(ProfileWriter, TheFileIsReplacedWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", "[S]\nX=1\n");
  // A known mode is set first, so the check below shows that the writer carries it over.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const fs::perms mode = fs::status(path).permissions();
  std::string error;
  ASSERT_TRUE(WriteX(path, "2", error)) << error;
  EXPECT_EQ(FileBytes(path), "[S]\nX=2\n");
  EXPECT_EQ(fs::status(path).permissions(), mode);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(ProfileWriter, TheFileIsFoundAsTheReaderFindsIt) {
  TempDir dir;
  // The file exists only as "MENU.SFA". Asking for "menu.sfa" must change that file and, where
  // names are case-sensitive, not make a second one.
  const std::string path = dir.Write("MENU.SFA", "[S]\nX=1\n");
  std::string error;
  ASSERT_TRUE(WriteX((dir.Path() / "menu.sfa").string(), "2", error)) << error;
  EXPECT_EQ(FileBytes(path), "[S]\nX=2\n");
  // On a system that ignores case, both names are the same file, which passes.
  EXPECT_FALSE(fs::exists(dir.Path() / "menu.sfa") &&
               !fs::equivalent(dir.Path() / "menu.sfa", path));
}

TEST(ProfileWriter, AReadOnlyFileIsReportedAndKept) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", "[S]\nX=1\n");
  // Removing every write bit makes the file unwritable for its owner too.
  fs::permissions(path, AllWrite, fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(WriteX(path, "2", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), "[S]\nX=1\n");
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(ProfileWriter, AMissingFileIsReported) {
  TempDir dir;
  std::string error;
  // A name that does not exist fails at the read, before anything is written.
  EXPECT_FALSE(WriteX((dir.Path() / "none.sfa").string(), "2", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.Path() / "none.sfa"));
}

#ifndef _WIN32
// A folder's read-only mark and links are POSIX's.
TEST(ProfileWriter, AReadOnlyFolderIsReportedAndTheFileKept) {
  TempDir dir;
  const std::string path = dir.Write("menu/menu.sfa", "[S]\nX=1\n");
  // Only the folder loses its write bits and the file stays writable, yet the write must fail and
  // leave the folder with its one entry.
  fs::permissions(dir.Path() / "menu", AllWrite, fs::perm_options::remove);
  std::string error;
  EXPECT_FALSE(WriteX(path, "2", error));
  fs::permissions(dir.Path() / "menu", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), "[S]\nX=1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "menu"), fs::directory_iterator()),
            1);
}

TEST(ProfileWriter, ALinkedFileIsWrittenWhereTheLinkPoints) {
  TempDir dir;
  const std::string target = dir.Write("real/menu.sfa", "[S]\nX=1\n");
  // The link lies beside the real folder and points at the file in it.
  fs::create_symlink(target, dir.Path() / "menu.sfa");
  std::string error;
  ASSERT_TRUE(WriteX((dir.Path() / "menu.sfa").string(), "2", error)) << error;
  // The write goes through the link: the link stays a link and the target gets the new bytes.
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "menu.sfa"));
  EXPECT_EQ(FileBytes(target), "[S]\nX=2\n");
}
#endif
