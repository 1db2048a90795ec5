#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// How a profile file's bytes were taken: 8-bit text as it is, or UTF-8 (a file with a UTF-8
// byte order mark, or a UTF-16 one converted).
enum TTextEncoding { teAnsi, teUtf8 };

const char* EncodingName(TTextEncoding encoding);  // "ansi" or "utf-8"

struct TDecodedText {
  std::string Text;
  TTextEncoding Encoding = teAnsi;
};

// Drops a UTF-8 byte order mark and converts UTF-16 (either byte order, by its mark) to UTF-8;
// other bytes pass unchanged.
TDecodedText DecodeProfileBytes(std::string bytes);

// The longest value a read returns, in bytes: the lookup's result buffer less its terminator.
inline constexpr std::size_t MaxProfileValueLength = 2047;

// The sections and keys of a profile text, as the desktop's profile lookup finds them: names
// without regard to ASCII case, only the first block of a repeated section, the first of a
// repeated key.
class TProfileSections {
 public:
  static TProfileSections Parse(std::string_view text);

  // The value of key in section; both already trimmed as the lookup trims its arguments.
  const std::string* Find(std::string_view section, std::string_view key) const;

 private:
  using TKeys = std::unordered_map<std::string, std::string>;
  std::unordered_map<std::string, TKeys> Sections_;
};

// One read with the lookup's rules for its arguments and result: section and key lose their
// outer spaces, the default its trailing spaces, every argument ends at a zero byte, and the
// result is cut to MaxProfileValueLength bytes (in UTF-8 text, never inside a character).
// sections is null for a file that is not there.
std::string ProfileLookup(const TProfileSections* sections, TTextEncoding encoding,
                          std::string_view section, std::string_view key,
                          std::string_view defaultValue);
