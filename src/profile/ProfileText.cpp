#include "profile/ProfileText.h"

#include <algorithm>
#include <cstdint>

#include "base/AsciiCase.h"
#include "base/Utf8.h"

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

std::string_view StripMatchingQuotes(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// ---- UTF-16 to UTF-8 ----

std::size_t Utf8Length(std::uint32_t code) {
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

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

constexpr std::uint32_t ReplacementCharacter = 0xFFFD;

// Calls onCode for each code point until it returns false. Unpaired surrogates and a stray
// last byte become the replacement character.
template <typename OnCode>
void ForEachUtf16Code(std::string_view bytes, bool bigEndian, OnCode onCode) {
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto b0 = static_cast<std::uint8_t>(bytes[i]);
    const auto b1 = static_cast<std::uint8_t>(bytes[i + 1]);
    return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
  };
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
    if (code >= 0xD800 && code <= 0xDFFF) code = ReplacementCharacter;
    if (!onCode(code)) return;
  }
  if (i < bytes.size()) onCode(ReplacementCharacter);
}

// The text is measured first, so that it is allocated once and never past the limit.
TDecodedText Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::size_t limit) {
  TDecodedText result{{}, teUtf8, false};
  std::size_t length = 0;
  ForEachUtf16Code(bytes, bigEndian, [&](std::uint32_t code) {
    result.Cut = length + Utf8Length(code) > limit;
    if (!result.Cut) length += Utf8Length(code);
    return !result.Cut;
  });
  result.Text.reserve(length);
  ForEachUtf16Code(bytes, bigEndian, [&](std::uint32_t code) {
    if (result.Text.size() + Utf8Length(code) > length) return false;
    AppendUtf8(result.Text, code);
    return true;
  });
  return result;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The length of text cut to at most limit characters: bytes of 8-bit text, UTF-16 code units
// of UTF-8 text, as the desktop's wide calls count them.
std::size_t CutLength(std::string_view text, std::size_t limit, TTextEncoding encoding) {
  if (encoding == teUtf8) return Utf8PrefixWithinUnits(text, limit);
  return std::min(text.size(), limit);
}

// ---- Lines ----

// The next position of one byte at or after a given one; each search starts where the last
// one ended, so a whole text costs one pass whatever its lines.
class TNextByte {
 public:
  TNextByte(std::string_view text, char byte) : Text_(text), Byte_(byte) {}
  std::size_t From(std::size_t start) {
    if (!Searched_ || Found_ < start) Found_ = Text_.find(Byte_, start);
    Searched_ = true;
    return Found_;
  }

 private:
  std::string_view Text_;
  char Byte_;
  bool Searched_ = false;
  std::size_t Found_ = 0;
};

// Calls onLine for every line until it returns false; CR LF, LF and CR alone all end a line.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
  TNextByte nextCr(text, '\r');
  TNextByte nextLf(text, '\n');
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(nextCr.From(start), nextLf.From(start));
    if (end == std::string_view::npos) {
      onLine(text.substr(start));
      return;
    }
    if (!onLine(text.substr(start, end - start))) return;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// A section head's name: up to the first "]" (or the line end), blanks around it dropped.
std::string_view SectionHeadName(std::string_view afterBracket) {
  return TrimBlanks(afterBracket.substr(0, afterBracket.find(']')));
}

enum TLineKind { lkOther, lkHead, lkKey };

// What the lookup takes from one line: a head's name, or a key's name and value.
struct TLineParts {
  TLineKind Kind = lkOther;
  std::string_view Name;
  std::string_view Value;
};

// The one place that says what a line is.
TProfileLine ClassifyLine(std::string_view line) {
  const std::string_view content = TrimBlanks(line);
  if (content.empty()) return {0, plBlank, {}, {}, {}};
  if (content.front() == ';') return {0, plComment, {}, {}, {}};
  if (content.front() == '[') return {0, plSection, SectionHeadName(content.substr(1)), {}, {}};
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return {0, plNoEquals, {}, {}, {}};
  const std::string_view raw = TrimBlanks(content.substr(equals + 1));
  return {0, plKey, TrimBlanks(content.substr(0, equals)), raw, StripMatchingQuotes(raw)};
}

TLineParts SplitLine(std::string_view line) {
  const TProfileLine classified = ClassifyLine(line);
  if (classified.Kind == plSection) return {lkHead, classified.Name, {}};
  if (classified.Kind == plKey) return {lkKey, classified.Name, classified.Value};
  return {};
}

// Calls onLine(parts, offset of the line) for every head and every key line after the first
// head, until it returns false; keys before the first head can never be read.
template <typename OnLine>
void ForEachProfileLine(std::string_view text, OnLine onLine) {
  bool afterHead = false;
  ForEachLine(text, [&](std::string_view line) {
    const TLineParts parts = SplitLine(line);
    if (parts.Kind == lkHead) {
      afterHead = true;
    } else if (parts.Kind != lkKey || !afterHead) {
      return true;
    }
    return onLine(parts, static_cast<std::size_t>(line.data() - text.data()));
  });
}

}  // namespace

const char* EncodingName(TTextEncoding encoding) {
  return encoding == teUtf8 ? "utf-8" : "ansi";
}

TDecodedText DecodeProfileBytes(std::string bytes, std::size_t limit) {
  const std::string_view view(bytes);
  if (StartsWith(view, "\xFF\xFE")) return Utf16ToUtf8(view.substr(2), false, limit);
  if (StartsWith(view, "\xFE\xFF")) return Utf16ToUtf8(view.substr(2), true, limit);
  const bool utf8 = StartsWith(view, "\xEF\xBB\xBF");
  if (utf8) bytes.erase(0, 3);
  const bool cut = bytes.size() > limit;
  if (cut) bytes.resize(limit);
  return {std::move(bytes), utf8 ? teUtf8 : teAnsi, cut};
}

TProfileSections TProfileSections::Parse(std::string_view text, std::size_t budget) {
  TProfileSections result;
  const std::size_t end = result.ReserveWithin(text, std::min<std::size_t>(budget, UINT32_MAX));
  result.Add(text.substr(0, end));
  result.KeepFirstHeads();
  result.KeepFirstEntries();
  return result;
}

// Measures the lines first, so that the tables are allocated once, to the byte, and the lines
// that would pass the budget are left out.
std::size_t TProfileSections::ReserveWithin(std::string_view text, std::size_t budget) {
  std::size_t textBytes = 0;
  std::size_t heads = 0;
  std::size_t entries = 0;
  std::size_t end = text.size();
  ForEachProfileLine(text, [&](const TLineParts& parts, std::size_t offset) {
    const bool head = parts.Kind == lkHead;
    const std::size_t bytes = parts.Name.size() + parts.Value.size();
    const std::size_t held = textBytes + bytes + (heads + (head ? 1 : 0)) * sizeof(THead) +
                             (entries + (head ? 0 : 1)) * sizeof(TEntry);
    if (held > budget) {
      end = offset;
      Cut_ = true;
      return false;
    }
    textBytes += bytes;
    ++(head ? heads : entries);
    return true;
  });
  Text_.reserve(textBytes);
  Heads_.reserve(heads);
  Entries_.reserve(entries);
  return end;
}

void TProfileSections::Add(std::string_view text) {
  ForEachProfileLine(text, [&](const TLineParts& parts, std::size_t) {
    const auto offset = static_cast<std::uint32_t>(Text_.size());
    const auto nameLength = static_cast<std::uint32_t>(parts.Name.size());
    AppendLowerAscii(Text_, parts.Name);
    if (parts.Kind == lkHead) {
      Heads_.push_back({offset, nameLength, static_cast<std::uint32_t>(Heads_.size())});
    } else {
      Text_ += parts.Value;
      Entries_.push_back({Heads_.back().Number, offset, nameLength,
                          static_cast<std::uint32_t>(parts.Value.size())});
    }
    return true;
  });
}

// Only the first block of a repeated section is searched: the later heads and their keys go.
void TProfileSections::KeepFirstHeads() {
  std::sort(Heads_.begin(), Heads_.end(), [this](const THead& a, const THead& b) {
    const int order = Name(a).compare(Name(b));
    return order != 0 ? order < 0 : a.Number < b.Number;
  });
  std::vector<bool> firstByNumber(Heads_.size());
  for (std::size_t i = 0; i < Heads_.size(); ++i) {
    firstByNumber[Heads_[i].Number] = i == 0 || Name(Heads_[i - 1]) != Name(Heads_[i]);
  }
  std::erase_if(Heads_, [&](const THead& head) { return !firstByNumber[head.Number]; });
  std::erase_if(Entries_, [&](const TEntry& entry) { return !firstByNumber[entry.Head]; });
}

// The first of a repeated key wins; keys lie in the order of their lines in Text_.
void TProfileSections::KeepFirstEntries() {
  std::sort(Entries_.begin(), Entries_.end(), [this](const TEntry& a, const TEntry& b) {
    if (a.Head != b.Head) return a.Head < b.Head;
    const int order = Key(a).compare(Key(b));
    return order != 0 ? order < 0 : a.KeyOffset < b.KeyOffset;
  });
  const auto repeats = std::unique(
      Entries_.begin(), Entries_.end(),
      [this](const TEntry& a, const TEntry& b) { return a.Head == b.Head && Key(a) == Key(b); });
  Entries_.erase(repeats, Entries_.end());
}

std::optional<std::string_view> TProfileSections::Find(std::string_view section,
                                                       std::string_view key) const {
  const std::string sectionName = LowerAscii(section);
  const auto head = std::partition_point(Heads_.begin(), Heads_.end(),
                                         [&](const THead& h) { return Name(h) < sectionName; });
  if (head == Heads_.end() || Name(*head) != sectionName) return std::nullopt;
  const std::string keyName = LowerAscii(key);
  const auto entry = std::partition_point(Entries_.begin(), Entries_.end(), [&](const TEntry& e) {
    return e.Head < head->Number || (e.Head == head->Number && Key(e) < keyName);
  });
  if (entry == Entries_.end() || entry->Head != head->Number || Key(*entry) != keyName) {
    return std::nullopt;
  }
  return Value(*entry);
}

std::size_t TProfileSections::Footprint() const {
  return Text_.capacity() + Heads_.capacity() * sizeof(THead) +
         Entries_.capacity() * sizeof(TEntry);
}

std::string_view TProfileSections::Name(const THead& head) const {
  return {Text_.data() + head.NameOffset, head.NameLength};
}

std::string_view TProfileSections::Key(const TEntry& entry) const {
  return {Text_.data() + entry.KeyOffset, entry.KeyLength};
}

std::string_view TProfileSections::Value(const TEntry& entry) const {
  return {Text_.data() + entry.KeyOffset + entry.KeyLength, entry.ValueLength};
}

namespace {

std::optional<std::string_view> FindArguments(const TProfileSections* sections,
                                              std::string_view section, std::string_view key) {
  if (sections == nullptr) return std::nullopt;
  return sections->Find(TrimSpaces(UpToZeroByte(section)), TrimSpaces(UpToZeroByte(key)));
}

}  // namespace

bool ProfileValueExists(const TProfileSections* sections, std::string_view section,
                        std::string_view key) {
  return FindArguments(sections, section, key).has_value();
}

std::string ProfileLookup(const TProfileSections* sections, TTextEncoding encoding,
                          std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  const std::optional<std::string_view> found = FindArguments(sections, section, key);
  std::string_view result = UpToZeroByte(defaultValue);
  if (found) {
    result = *found;
  } else {
    while (!result.empty() && result.back() == ' ') result.remove_suffix(1);
  }
  return std::string(result.substr(0, CutLength(result, MaxProfileValueLength, encoding)));
}

std::vector<TProfileLine> ScanProfileLines(std::string_view text) {
  std::vector<TProfileLine> lines;
  int number = 0;
  ForEachLine(text, [&](std::string_view line) {
    TProfileLine classified = ClassifyLine(line);
    classified.Number = ++number;
    if (classified.Kind != plBlank && classified.Kind != plComment) lines.push_back(classified);
    return lines.size() < MaxScannedLines;
  });
  return lines;
}
