#include "profile/ProfileWriter.h"

#include <memory>

#include "base/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/OutputFolder.h"
#include "platform/Platform.h"
#include "profile/ProfileText.h"

namespace {

// ---- The file's text as code units: bytes, or UTF-16 in either order ----

enum TUnitForm { ufBytes, ufUtf16Le, ufUtf16Be };

// A file cut into its byte order mark, its text and (UTF-16 only) a stray last byte, which
// are put back as they were.
struct TSplitFile {
  TUnitForm Form = ufBytes;
  std::string Mark;
  std::string Body;
  std::string Tail;
};

TSplitFile SplitFile(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const std::string_view body = bytes.substr(2);
    const std::size_t even = body.size() & ~std::size_t{1};
    return {starts("\xFF\xFE") ? ufUtf16Le : ufUtf16Be, std::string(bytes.substr(0, 2)),
            std::string(body.substr(0, even)), std::string(body.substr(even))};
  }
  const std::size_t mark = starts("\xEF\xBB\xBF") ? 3 : 0;
  return {ufBytes, std::string(bytes.substr(0, mark)), std::string(bytes.substr(mark)), {}};
}

std::u16string UnitsOf(const std::string& body, bool bigEndian) {
  std::u16string units(body.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(body[2 * i]);
    const auto b1 = static_cast<unsigned char>(body[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return units;
}

std::string BytesOf(std::u16string_view units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// UTF-8 text as UTF-16; a byte of no character becomes the replacement character.
std::u16string Utf16Of(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    bool whole = i + length <= text.size() && lead < 0xF8 && (length == 1 || lead >= 0xC2);
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) {
      units += u'\uFFFD';
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
    i += length;
  }
  return units;
}

template <typename Unit>
std::basic_string<Unit> UnitsOfText(std::string_view text) {
  if constexpr (sizeof(Unit) == 1) {
    return std::string(text);
  } else {
    return Utf16Of(text);
  }
}

// A name as the reader compares it: UTF-8, ASCII letters lower-cased.
template <typename Unit>
std::string ComparedName(std::basic_string_view<Unit> name) {
  if constexpr (sizeof(Unit) == 1) {
    return LowerAscii(name);
  } else {
    return LowerAscii(DecodeProfileBytes("\xFF\xFE" + BytesOf(name, false)).Text);
  }
}

// ---- Lines, as the reader takes them ----

template <typename Unit>
bool IsBlank(Unit c) {
  return c == ' ' || c == '\t' || c == '\v';
}

// One line: its content [Start, End), then its line end [End, Next).
struct TLineSpan {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::size_t Next = 0;
};

enum TSpanKind { skOther, skHead, skKey };

// What a line is to the reader, with the places of its name and value.
struct TLineParts {
  TSpanKind Kind = skOther;
  std::size_t NameStart = 0, NameEnd = 0;
  std::size_t ValueStart = 0, ValueEnd = 0;  // blanks dropped, quotes still on
};

template <typename Unit>
void TrimSpan(std::basic_string_view<Unit> text, std::size_t& start, std::size_t& end) {
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
}

template <typename Unit>
TLineParts PartsOf(std::basic_string_view<Unit> text, const TLineSpan& line) {
  std::size_t start = line.Start;
  std::size_t end = line.End;
  TrimSpan(text, start, end);
  if (start == end || text[start] == ';') return {};
  if (text[start] == '[') {
    std::size_t close = start + 1;
    while (close < end && text[close] != ']') ++close;
    TLineParts head{skHead, start + 1, close, 0, 0};
    TrimSpan(text, head.NameStart, head.NameEnd);
    return head;
  }
  std::size_t equals = start;
  while (equals < end && text[equals] != '=') ++equals;
  if (equals == end) return {};
  TLineParts key{skKey, start, equals, equals + 1, end};
  TrimSpan(text, key.NameStart, key.NameEnd);
  TrimSpan(text, key.ValueStart, key.ValueEnd);
  if (key.ValueStart == key.ValueEnd) key.ValueStart = key.ValueEnd = equals + 1;
  return key;
}

// Calls onLine for every line until it returns false; CR LF, LF and CR alone end a line.
template <typename Unit, typename OnLine>
void ForEachLineSpan(std::basic_string_view<Unit> text, OnLine onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::size_t next = end;
    if (next < text.size())
      next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
    if (!onLine(TLineSpan{start, end, next})) return;
    start = next;
  }
}

// Where a value lives, or would go.
struct TValuePlace {
  std::optional<TLineSpan> Head;     // the section's first head
  std::optional<TLineSpan> LastKey;  // the last key line of that block
  std::optional<TLineParts> Key;     // the line the reader reads the value from
};

template <typename Unit>
TValuePlace FindValue(std::basic_string_view<Unit> text, const std::string& section,
                      const std::string& key) {
  const std::string sectionName = LowerAscii(section);
  const std::string keyName = LowerAscii(key);
  TValuePlace place;
  const auto name = [&](const TLineParts& parts) {
    return ComparedName(text.substr(parts.NameStart, parts.NameEnd - parts.NameStart));
  };
  ForEachLineSpan(text, [&](const TLineSpan& line) {
    const TLineParts parts = PartsOf(text, line);
    if (parts.Kind == skHead) {
      if (place.Head) return false;  // the block the reader reads has ended
      if (name(parts) == sectionName) place.Head = line;
    } else if (parts.Kind == skKey && place.Head) {
      place.LastKey = line;
      if (!place.Key && name(parts) == keyName) place.Key = parts;
    }
    return true;
  });
  return place;
}

// The file's line end: the one after line (where it has one), else the first in the text,
// else the one the desktop's own files take.
template <typename Unit>
std::basic_string<Unit> LineEndFor(std::basic_string_view<Unit> text,
                                   const std::optional<TLineSpan>& line) {
  if (line && line->Next > line->End)
    return std::basic_string<Unit>(text.substr(line->End, line->Next - line->End));
  std::optional<std::basic_string<Unit>> first;
  ForEachLineSpan(text, [&](const TLineSpan& span) {
    if (span.Next > span.End)
      first = std::basic_string<Unit>(text.substr(span.End, span.Next - span.End));
    return !first;
  });
  return first.value_or(UnitsOfText<Unit>("\r\n"));
}

bool IsQuote(char32_t c) {
  return c == '"' || c == '\'';
}

// A value as a line holds it so that the reader reads it back: quoted where its own blanks
// or outer quotes would otherwise be dropped.
std::string LineValue(const std::string& value) {
  const bool outerBlanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  const bool outerQuotes = value.size() >= 2 && value.front() == value.back() &&
                           IsQuote(static_cast<unsigned char>(value.front()));
  return outerBlanks || outerQuotes ? "\"" + value + "\"" : value;
}

template <typename Unit>
void SetValue(std::basic_string<Unit>& text, const TProfileValue& value) {
  const std::basic_string_view<Unit> view(text);
  const TValuePlace place = FindValue(view, value.Section, value.Key);
  if (place.Key) {
    const TLineParts& key = *place.Key;
    const bool quoted = key.ValueEnd - key.ValueStart >= 2 &&
                        text[key.ValueStart] == text[key.ValueEnd - 1] &&
                        IsQuote(text[key.ValueStart]);
    const std::size_t start = key.ValueStart + (quoted ? 1 : 0);
    const std::size_t end = key.ValueEnd - (quoted ? 1 : 0);
    text.replace(start, end - start,
                 UnitsOfText<Unit>(quoted ? value.Value : LineValue(value.Value)));
    return;
  }
  const std::basic_string<Unit> keyLine =
      UnitsOfText<Unit>(value.Key + "=" + LineValue(value.Value));
  if (place.Head) {
    const TLineSpan after = place.LastKey.value_or(*place.Head);
    const std::basic_string<Unit> end = LineEndFor(view, after);
    // A last line without a line end keeps its place as the file's last.
    const bool last = after.Next == after.End;
    text.insert(after.Next, last ? end + keyLine : keyLine + end);
    return;
  }
  const std::basic_string<Unit> end = LineEndFor(view, std::nullopt);
  const bool open = !text.empty() && text.back() != '\r' && text.back() != '\n';
  text += (open ? end : std::basic_string<Unit>()) + UnitsOfText<Unit>("[" + value.Section + "]") +
          end + keyLine + end;
}

std::string TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The names as the reader takes its arguments: without their outer spaces.
TProfileValue AsLookedUp(const TProfileValue& value) {
  return {TrimSpaces(value.Section), TrimSpaces(value.Key), value.Value};
}

// A value, its key and its section must each stay within one line and be read back as given.
bool Writable(const TProfileValue& value) {
  const auto has = [](const std::string& text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string::npos;
  };
  const auto outerBlank = [](const std::string& name) {
    return !name.empty() && (IsBlank(name.front()) || IsBlank(name.back()));
  };
  const std::string_view lineBreaks("\r\n\0", 3);
  const bool keyLooksElse = !value.Key.empty() && (value.Key[0] == ';' || value.Key[0] == '[');
  return !has(value.Value, lineBreaks) && !has(value.Key, lineBreaks) && !has(value.Key, "=") &&
         !keyLooksElse && !has(value.Section, lineBreaks) && !has(value.Section, "]") &&
         !outerBlank(value.Key) && !outerBlank(value.Section);
}

template <typename Unit>
void SetValues(std::basic_string<Unit>& text, std::span<const TProfileValue> values) {
  for (const TProfileValue& value : values) SetValue(text, AsLookedUp(value));
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  std::error_code code;
  const std::unique_ptr<SourceFile> file = OpenSourceFile(FileSystemPath(path), code, true);
  std::string bytes;
  char buffer[1 << 16];
  while (file && !code) {
    const std::size_t got = file->Read(buffer, sizeof buffer, code);
    if (got == 0) break;
    if (bytes.size() + got > MaxProfileFileBytes)
      code = std::make_error_code(std::errc::file_too_large);
    bytes.append(buffer, got);
  }
  if (!code) return bytes;
  error = "cannot read " + path + ": " + code.message();
  return std::nullopt;
}

// The file as the reader finds it: as written, else matched without regard to case.
std::string LocatedFile(const std::string& fileName) {
  const HostServices& host = Platform::Current().Host();
  if (host.QueryFileStatus(fileName)) return fileName;
  std::string resolved = host.ResolvePath(fileName);
  return host.QueryFileStatus(resolved) ? resolved : fileName;
}

}  // namespace

std::optional<std::string> SetProfileValues(std::string_view bytes,
                                            std::span<const TProfileValue> values) {
  for (const TProfileValue& value : values) {
    if (!Writable(AsLookedUp(value))) return std::nullopt;
  }
  TSplitFile file = SplitFile(bytes);
  if (file.Form == ufBytes) {
    SetValues(file.Body, values);
    return file.Mark + file.Body + file.Tail;
  }
  const bool bigEndian = file.Form == ufUtf16Be;
  std::u16string units = UnitsOf(file.Body, bigEndian);
  SetValues(units, values);
  return file.Mark + BytesOf(units, bigEndian) + file.Tail;
}

std::optional<std::string> WriteProfileValues(const std::string& fileName,
                                              std::span<const TProfileValue> values,
                                              std::string& error) {
  const std::string path = LocatedFile(fileName);
  const std::optional<std::string> before = ReadWholeFile(path, error);
  if (!before) return std::nullopt;
  std::optional<std::string> after = SetProfileValues(*before, values);
  if (!after) {
    error = "a value for " + path + " does not fit on one line";
    return std::nullopt;
  }
  if (const std::error_code code = ReplaceFileAtomically(FileSystemPath(path), *after)) {
    error = "cannot write " + path + ": " + code.message();
    return std::nullopt;
  }
  return after;
}
