#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a profile file's bytes were taken: 8-bit text as it is, or UTF-8 (a file with a UTF-8
// byte order mark, or a UTF-16 one converted).
enum TTextEncoding { teAnsi, teUtf8 };

const char* EncodingName(TTextEncoding encoding);  // "ansi" or "utf-8"

// The most that a profile file may take, in bytes: of the file read, of its text once decoded,
// and of its parse. Real menus are a few kilobytes; 65,536 entries with long captions stay far
// below it. What lies past it is as if absent.
inline constexpr std::size_t MaxProfileFileBytes = std::size_t{64} << 20;

// What a read of a profile file left out to stay within MaxProfileFileBytes.
enum TProfileCut {
  pcNone,
  pcFileSize,   // the file is larger: only its first MaxProfileFileBytes were read
  pcParseSize,  // its decoded text or its parse would be larger: the lines past that are absent
};

struct TDecodedText {
  std::string Text;
  TTextEncoding Encoding = teAnsi;
  bool Cut = false;  // the text would pass the limit and was cut there
};

// Drops a UTF-8 byte order mark and converts UTF-16 (either byte order, by its mark) to UTF-8;
// other bytes pass unchanged. The text is cut to limit bytes, UTF-16 text between characters.
TDecodedText DecodeProfileBytes(std::string bytes, std::size_t limit = MaxProfileFileBytes);

// The longest value a read returns, in characters (bytes of 8-bit text, UTF-16 code units of
// UTF-8 text): the lookup's result buffer less its terminator.
inline constexpr std::size_t MaxProfileValueLength = 2047;

// The sections and keys of a profile text, as the desktop's profile lookup finds them: names
// without regard to ASCII case, only the first block of a repeated section, the first of a
// repeated key. Held compactly (one block of names and values, sorted tables of offsets into
// it), so that what the parse holds can be bounded.
class TProfileSections {
 public:
  // Stops before the first line that would take what the parse holds past budget bytes
  // (at most 4 GiB); Cut() then tells.
  static TProfileSections Parse(std::string_view text, std::size_t budget = MaxProfileFileBytes);

  // The value of key in section; both already trimmed as the lookup trims its arguments.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  bool Cut() const { return Cut_; }
  // The bytes that the parse holds.
  std::size_t Footprint() const;

 private:
  // One section head; its name lies lower-cased in Text_.
  struct THead {
    std::uint32_t NameOffset = 0;
    std::uint32_t NameLength = 0;
    std::uint32_t Number = 0;  // its place among the heads of the text
  };
  // One key line: its lower-cased name and then its value lie in Text_.
  struct TEntry {
    std::uint32_t Head = 0;  // the Number of its section's head
    std::uint32_t KeyOffset = 0;
    std::uint32_t KeyLength = 0;
    std::uint32_t ValueLength = 0;
  };
  std::size_t ReserveWithin(std::string_view text, std::size_t budget);
  void Add(std::string_view text);
  void KeepFirstHeads();
  void KeepFirstEntries();
  std::string_view Name(const THead& head) const;
  std::string_view Key(const TEntry& entry) const;
  std::string_view Value(const TEntry& entry) const;

  std::string Text_;
  std::vector<THead> Heads_;     // after the parse: the first heads, sorted by name
  std::vector<TEntry> Entries_;  // after the parse: the first keys, sorted by head and name
  bool Cut_ = false;
};

// What a line of a profile text is to the lookup.
enum TProfileLineKind { plBlank, plComment, plSection, plKey, plNoEquals };

// One line as the lookup takes it, in views of the text. Name is the section's or the key's
// name as compared (blanks dropped, case kept); RawValue is the value with its blanks dropped
// and its quotes still on; Value what a read returns (the outer pair of matching quotes
// dropped), uncut.
struct TProfileLine {
  int Number = 0;  // 1-based; CR LF, LF and CR alone each end a line
  TProfileLineKind Kind = plBlank;
  std::string_view Name;
  std::string_view RawValue;
  std::string_view Value;
};

// The most lines a scan holds, so that a huge file costs bounded memory.
inline constexpr std::size_t MaxScannedLines = std::size_t{1} << 20;

// The section heads, keys and lines without "=" of text, by the rules Parse follows (blank
// and comment lines are counted, not kept), for a tool that must say where things are; at
// most MaxScannedLines. The views point into text.
std::vector<TProfileLine> ScanProfileLines(std::string_view text);

// One read with the lookup's rules for its arguments and result: section and key lose their
// outer spaces, the default its trailing spaces, every argument ends at a zero byte, and the
// result is cut to MaxProfileValueLength characters (in UTF-8 text, never inside one).
// sections is null for a file that is not there.
std::string ProfileLookup(const TProfileSections* sections, TTextEncoding encoding,
                          std::string_view section, std::string_view key,
                          std::string_view defaultValue);
// Whether the key is in the section, its arguments taken as ProfileLookup takes them; a key
// with an empty value is there.
bool ProfileValueExists(const TProfileSections* sections, std::string_view section,
                        std::string_view key);
