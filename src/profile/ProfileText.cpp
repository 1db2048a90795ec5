#include "profile/ProfileText.h"

#include <cstdint>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view UpToZeroByte(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

std::string_view StripMatchingQuotes(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// ---- UTF-16 to UTF-8 ----

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Unpaired surrogates and a stray last byte become the replacement character.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    const auto b1 = static_cast<std::uint8_t>(bytes[i + 1]);
    return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) code = kReplacementCharacter;
    AppendUtf8(out, code);
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacementCharacter);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The length of text cut to at most limit bytes, backed off to the start of a UTF-8 sequence.
std::size_t CutLength(std::string_view text, std::size_t limit, TTextEncoding encoding) {
  if (text.size() <= limit) return text.size();
  std::size_t length = limit;
  if (encoding == teUtf8) {
    while (length > 0 && (static_cast<std::uint8_t>(text[length]) & 0xC0) == 0x80) --length;
  }
  return length;
}

// ---- Lines ----

// Calls onLine for every line; CR LF, LF and CR alone all end a line.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      onLine(text.substr(start));
      return;
    }
    onLine(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// A section head's name: up to the first "]" (or the line end), blanks around it dropped.
std::string_view SectionHeadName(std::string_view afterBracket) {
  return TrimBlanks(afterBracket.substr(0, afterBracket.find(']')));
}

}  // namespace

const char* EncodingName(TTextEncoding encoding) {
  return encoding == teUtf8 ? "utf-8" : "ansi";
}

TDecodedText DecodeProfileBytes(std::string bytes) {
  const std::string_view view(bytes);
  if (StartsWith(view, "\xEF\xBB\xBF")) return {bytes.substr(3), teUtf8};
  if (StartsWith(view, "\xFF\xFE")) return {Utf16ToUtf8(view.substr(2), false), teUtf8};
  if (StartsWith(view, "\xFE\xFF")) return {Utf16ToUtf8(view.substr(2), true), teUtf8};
  return {std::move(bytes), teAnsi};
}

TProfileSections TProfileSections::Parse(std::string_view text) {
  TProfileSections result;
  TKeys* current = nullptr;  // null before the first head and in a repeated section's block
  ForEachLine(text, [&](std::string_view line) {
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == ';') return;
    if (content.front() == '[') {
      auto [it, added] =
          result.Sections_.try_emplace(LowerAscii(SectionHeadName(content.substr(1))));
      current = added ? &it->second : nullptr;
      return;
    }
    const std::size_t equals = content.find('=');
    if (current == nullptr || equals == std::string_view::npos) return;
    const std::string_view value = StripMatchingQuotes(TrimBlanks(content.substr(equals + 1)));
    current->try_emplace(LowerAscii(TrimBlanks(content.substr(0, equals))), value);
  });
  return result;
}

const std::string* TProfileSections::Find(std::string_view section, std::string_view key) const {
  const auto sectionIt = Sections_.find(LowerAscii(section));
  if (sectionIt == Sections_.end()) return nullptr;
  const auto keyIt = sectionIt->second.find(LowerAscii(key));
  return keyIt == sectionIt->second.end() ? nullptr : &keyIt->second;
}

std::string ProfileLookup(const TProfileSections* sections, TTextEncoding encoding,
                          std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  const std::string* found = nullptr;
  if (sections != nullptr) {
    found = sections->Find(TrimSpaces(UpToZeroByte(section)), TrimSpaces(UpToZeroByte(key)));
  }
  std::string_view result = UpToZeroByte(defaultValue);
  if (found != nullptr) {
    result = *found;
  } else {
    while (!result.empty() && result.back() == ' ') result.remove_suffix(1);
  }
  return std::string(result.substr(0, CutLength(result, MaxProfileValueLength, encoding)));
}
