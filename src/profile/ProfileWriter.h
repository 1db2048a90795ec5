#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// One value to set: in section, under key, as text in the file's encoding (UTF-8 for a file
// with a byte order mark, the file's own bytes for an 8-bit one).
struct TProfileValue {
  std::string Section;
  std::string Key;
  std::string Value;
};

// The bytes of a profile file with values set so that the reader reads each of them, and
// every other byte as it was: comments, blank lines, key order and case, quotes, line ends,
// the encoding and its byte order mark. The value changed is the one the reader reads (the
// first of a repeated key in the first block of a repeated section); a quoted value keeps its
// quotes. A key the section lacks goes after the section's last key, a section the file lacks
// at its end, each with the file's line end. Nothing when a value cannot be one line's value
// (a line end or a zero byte in it).
std::optional<std::string> SetProfileValues(std::string_view bytes,
                                            std::span<const TProfileValue> values);

// The profile file at fileName (found as the reader finds it) with values set, replaced as a
// whole (ReplaceFileAtomically), so that it is never half-written and a failure leaves it as
// it was. Gives the bytes written, or the error text in error.
std::optional<std::string> WriteProfileValues(const std::string& fileName,
                                              std::span<const TProfileValue> values,
                                              std::string& error);
