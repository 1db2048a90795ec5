// Values that do not parse and silently fall back.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/CommandLine.h"
#include "base/Exception.h"
#include "base/Scale.h"
#include "base/Utf8.h"
#include "check/CheckContext.h"
#include "check/NearestName.h"
#include "profile/ColorText.h"
#include "profile/FontText.h"
#include "profile/IntegerText.h"
#include "profile/KeyChoice.h"
#include "profile/ProfileText.h"

namespace {

// In entry sections these keys go through CheckInteger with a fallback of 0, then through
// CheckText. Their language variants get the same checks.
constexpr const char* IntegerKeys[] = {"X", "Y", "Width", "Height"};
constexpr const char* ColorKeys[] = {"HighlightColor", "TopContourColor", "BottomContourColor"};
// In each entry section these keys and their language variants get only the length and quote
// checks of CheckText.
constexpr const char* EntryTextKeys[] = {"ButtonText",
                                         "Hint",
                                         "FontInfo",
                                         "ExePath",
                                         "ExeCommandLine",
                                         "PreRunMessage",
                                         "AfterRunMessage",
                                         "ExePath.Linux",
                                         "ExeCommandLine.Linux",
                                         "ExePath.Windows",
                                         "ExeCommandLine.Windows"};
// The keys whose whole text the reader sees or a program gets: a comment after their value
// shows or is passed on. Numbers, colours and files say so where they fail to read.
constexpr const char* ShownKeys[] = {"AppName",
                                     "AppTaskName",
                                     "ButtonText",
                                     "Hint",
                                     "ExeCommandLine",
                                     "ExeCommandLine.Linux",
                                     "ExeCommandLine.Windows",
                                     "PreRunMessage",
                                     "AfterRunMessage"};
// These keys of Main and their variants get the length and quote checks of CheckText.
constexpr const char* MainTextKeys[] = {"AppName", "AppTaskName", "Background", "Icon"};

// The advice is chosen by the value's shape. An empty value comes first, then a ';' that suggests
// a trailing comment, and otherwise the general number syntax.
std::string IntegerHint(std::string_view value) {
  if (value.empty()) return "write a number or remove the key";
  if (value.find(';') != std::string_view::npos)
    return "a comment needs a line of its own, starting with ';'";
  return "write a decimal number such as 12 or a hexadecimal one such as $1F";
}

bool IsCommandLineKey(const std::string& key) {
  // The prefix match ignores case, so the plain key, its .Linux and .Windows forms and any
  // language variant of them all count.
  return LowerAscii(key).starts_with("execommandline");
}

// "2 arguments, 'Demo' and 'user'"; "1 argument, 'Demo user'".
std::string ArgumentList(const std::vector<std::string>& arguments) {
  // Each argument after the first is joined with ", ", except the last of several, which is joined
  // with " and ". For example, a, b and c give "3 arguments, 'a', 'b' and 'c'", and an empty list
  // gives "0 arguments".
  std::string text =
      std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument" : " arguments");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    text += i == 0 ? ", " : i + 1 == arguments.size() ? " and " : ", ";
    text += "'" + arguments[i] + "'";
  }
  return text;
}

// StrToColor signals an unreadable colour with EConvertError. Only that exception is turned into
// false.
bool IsColor(const std::string& text) {
  try {
    StrToColor(text);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// "#FF8000" as the menu writes it: "$000080FF".
std::optional<std::string> WebColorAsMenuColor(std::string_view value) {
  // Only '#' followed by exactly six hex digits converts. Any other text yields nothing.
  if (value.size() != 7 || value[0] != '#' ||
      !std::all_of(value.begin() + 1, value.end(),
                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  std::string bgr = "$00";
  // The pairs are taken from the end of the value: blue at 5, green at 3, red at 1. So "#FF8000"
  // builds "$00" + "00" + "80" + "FF", and hex letters come out upper-case.
  for (std::size_t at : {5, 3, 1}) {
    for (char c : value.substr(at, 2)) bgr += UpperAscii(c);
  }
  return bgr;
}

// The order of the tests matters. A convertible web colour gets its exact rewrite before the
// general '#' advice, and a ';' comment hint comes before the nearest-name suggestion.
std::string ColorHint(std::string_view value) {
  if (const std::optional<std::string> bgr = WebColorAsMenuColor(value))
    return "write " + *bgr + ", the same colour with blue first, then green, then red";
  if (value.starts_with('#'))
    return "write $00BBGGRR (blue first, then green, then red) or a name such as clRed";
  if (value.find(';') != std::string_view::npos)
    return "a comment needs a line of its own, starting with ';'";
  if (const std::optional<std::string> nearest = NearestName(std::string(value), ColorIdentNames()))
    return "did you mean " + *nearest + "?";
  return "write a name such as clRed or a number $00BBGGRR";
}

// TValueChecker walks Main and then each entry section. It runs the parse checks that fit each
// key's type, and it reports every finding as a warning through the shared context.
class TValueChecker {
 public:
  explicit TValueChecker(TCheckContext& context) : Context_(context) {}

  // Within a section the type checks run before CheckText. A value can therefore get both a parse
  // warning and a length or quote warning.
  void Run() {
    // "1" is only the fallback named in the message for an unparsable ProgCount.
    CheckInteger("Main", "ProgCount", "1");
    // The range check runs only when ProgCount parses. A non-integer therefore gets the parse
    // warning alone, not a range warning as well.
    CheckProgCountRange();
    CheckScale();
    for (const char* key : MainTextKeys) {
      for (const std::string& name : KeyAndVariants("Main", key)) CheckText("Main", name);
    }
    for (const char* key : ShownKeys) {
      for (const std::string& name : KeyAndVariants("Main", key)) CheckComment("Main", name);
    }
    // Scale and ProgCount are not in MainTextKeys, so their length and quote checks run here,
    // without variants.
    CheckText("Main", "Scale");
    CheckText("Main", "ProgCount");
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) {
      const std::string section = EntrySection(n);
      for (const char* key : IntegerKeys) {
        for (const std::string& name : KeyAndVariants(section, key)) {
          CheckInteger(section, name, "0");
          CheckText(section, name);
        }
      }
      // Only the plain TerminateAfterStart key is checked for a number, not its language variants.
      CheckBoolean(section);
      for (const char* key : ColorKeys) {
        for (const std::string& name : KeyAndVariants(section, key)) {
          CheckColor(section, name);
          CheckText(section, name);
        }
      }
      // FontInfo and its variants go through the field checks here. They are also in
      // EntryTextKeys, so they get CheckText as well.
      for (const std::string& name : KeyAndVariants(section, "FontInfo")) CheckFont(section, name);
      for (const char* key : EntryTextKeys) {
        for (const std::string& name : KeyAndVariants(section, key)) CheckText(section, name);
      }
      for (const char* key : ShownKeys) {
        for (const std::string& name : KeyAndVariants(section, key)) CheckComment(section, name);
      }
      // These two keys get only the length and quote checks, and only in their plain form.
      CheckText(section, "TerminateAfterStart");
      CheckText(section, "Action");
    }
  }

 private:
  // The key and its language variants, by the names the file gives them: each language's
  // value gets the checks of the plain one.
  std::vector<std::string> KeyAndVariants(const std::string& section, const char* key) const {
    // The plain key is listed even when the file lacks it. Each check returns early when KeyLine
    // finds no line.
    std::vector<std::string> names = {key};
    for (const TProfileLine* line : Context_.Variants(section, key)) names.emplace_back(line->Name);
    return names;
  }

  void CheckInteger(const std::string& section, const std::string& key, const char* fallback) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    // Only a present value that ProfileInteger rejects is reported. A missing key is not.
    if (!line || ProfileInteger(std::string(line->Value))) return;
    Context_.Report(line->Number, TSeverity::Warning,
                    key + " " + Quoted(line->Value) + " is no integer, so the launcher takes " +
                        fallback + "; " + IntegerHint(line->Value));
  }

  void CheckProgCountRange() {
    const TProfileLine* line = Context_.KeyLine("Main", "ProgCount");
    if (!line || !ProfileInteger(std::string(line->Value))) return;
    // The count comes from the menu as built, not from the line text. The bounds below are judged
    // on that value.
    const std::int32_t count = Context_.Menu().ProgCount();
    if (count < 1) {
      Context_.Report(line->Number, TSeverity::Warning,
                      "ProgCount is " + std::to_string(count) +
                          ", so the menu has no buttons; write the number of entries");
    } else if (count > TMenu::MaxEntries) {
      Context_.Report(line->Number, TSeverity::Warning,
                      "ProgCount is " + std::to_string(count) + ": only the first " +
                          std::to_string(TMenu::MaxEntries) +
                          " entries are built; write the number of entries");
    }
  }

  void CheckScale() {
    const TProfileLine* line = Context_.KeyLine("Main", "Scale");
    // An empty Menu().Scale() means the menu rejected the written value. A valid factor returns
    // here.
    if (!line || Context_.Menu().Scale()) return;
    Context_.Report(line->Number, TSeverity::Warning,
                    "Scale " + Quoted(line->Value) + " is no factor from 1 to " +
                        std::to_string(MaxScale) +
                        ", so the launcher scales by the screen as without it; write 1 to keep "
                        "the picture's pixels, or a factor such as 2 or 1.5");
  }

  void CheckBoolean(const std::string& section) {
    const TProfileLine* line = Context_.KeyLine(section, "TerminateAfterStart");
    // Any integer passes, including values other than 0 and 1. Only text that ProfileInteger
    // rejects is reported.
    if (!line || ProfileInteger(std::string(line->Value))) return;
    Context_.Report(line->Number, TSeverity::Warning,
                    "TerminateAfterStart " + Quoted(line->Value) +
                        " is no number, so the launcher takes 1 (close after the launch); write "
                        "1 to close or 0 to stay open");
  }

  void CheckColor(const std::string& section, const std::string& key) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    if (!line || IsColor(std::string(line->Value))) return;
    Context_.Report(line->Number, TSeverity::Warning,
                    key + " " + Quoted(line->Value) +
                        " is no colour, so the launcher takes clBlack; " + ColorHint(line->Value));
  }

  void CheckFont(const std::string& section, const std::string& key) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    if (!line) return;
    // The key is kept in a member so that CheckFontField and its helpers can name it in messages.
    FontKey_ = key;
    TFont entry;  // the font as the launcher reads it from this key
    // The entry font holds what the launcher actually reads. Its Name() is compared with the
    // written face to detect a cut face.
    Context_.Menu().Ini().ReadFont(section, key, entry);
    const std::vector<std::string_view> fields = SplitFontText(line->Value);
    TFont font;  // the default that each field changes, as the read applies them
    // The fields are checked in order, at most six. A field that ends the parse stops CheckFont,
    // so the field-count warning is not given then either.
    for (std::size_t i = 0; i < fields.size() && i < 6; ++i) {
      if (!CheckFontField(line->Number, static_cast<int>(i) + 1, fields[i], font, entry.Name()))
        return;
    }
    // This is reached only when none of the first six fields ended the parse. For example, eight
    // fields give "has 8 fields".
    if (fields.size() > 6) {
      Context_.Report(line->Number, TSeverity::Warning,
                      FontKey_ + " has " + std::to_string(fields.size()) +
                          " fields; those after the sixth are ignored: face,size,styles,pitch,"
                          "colour,charset");
    }
  }

  // False when the field ends the parse.
  bool CheckFontField(int line, int number, std::string_view field, TFont& font,
                      const std::string& face) {
    const std::string text(field);
    switch (number) {
      case 1:
        // An empty face is skipped. A read name that differs from the written one counts as cut.
        if (!field.empty() && face != field) {
          Report(line, FontKey_ + "'s face " + Quoted(field) +
                           " is cut to its first 31 characters, " + Quoted(face) +
                           "; use the face's shorter name");
        }
        return true;
      case 2:
        // Empty size text is not reported. The message quotes the size of the default font as the
        // size kept.
        if (!field.empty() && !ParseInteger(field)) {
          Report(line, FontKey_ + "'s size " + Quoted(field) +
                           " is no integer, so the size stays " + std::to_string(font.Size()) +
                           "; write points, e.g. 12");
        }
        return true;
      case 3:
        CheckStyles(line, field);
        return true;
      case 4:
        if (!field.empty() && !ParseInteger(field)) {
          Report(line, FontKey_ + "'s pitch " + Quoted(field) +
                           " is no integer, so the pitch stays 0; write 0 (default), 1 (variable) "
                           "or 2 (fixed)");
        }
        return true;
      case 5:
        if (!IsColor(text)) {
          Report(line, FontKey_ + " stops at its colour " + Quoted(field) +
                           ": the colour and the character set keep their defaults; " +
                           ColorHint(field));
          // A false result makes CheckFont return, so the character set after an unreadable colour
          // is not checked.
          return false;
        }
        return true;
      case 6:
        CheckCharset(line, field);
        return true;
      default:
        // No field past the sixth reaches here, because the loop in CheckFont stops at six.
        return true;
    }
  }

  void CheckStyles(int line, std::string_view field) {
    // Letters are upper-cased, so b, i, u and s pass too. The first other character gives one
    // report, showing what StringToFontStyles makes of the whole field, and the scan ends.
    for (char c : field) {
      const char upper = UpperAscii(c);
      if (upper != 'B' && upper != 'I' && upper != 'U' && upper != 'S') {
        const std::string styles = FontStylesToString(StringToFontStyles(std::string(field)));
        Report(line, FontKey_ + "'s styles " + Quoted(field) +
                         " are read letter by letter (B, I, U, S anywhere), giving " +
                         (styles.empty() ? std::string("none") : Quoted(styles)) +
                         "; write only the letters, e.g. BI");
        return;
      }
    }
  }

  void CheckCharset(int line, std::string_view field) {
    // An empty character set field is not reported.
    if (field.empty()) return;
    const std::optional<std::int32_t> number = ParseInteger(field);
    if (!number) {
      // When the text names a character set, its number is suggested. Otherwise the message gives
      // the Cyrillic example.
      const std::optional<TFontCharset> named = IdentToCharset(field);
      Report(line, FontKey_ + "'s character set " + Quoted(field) +
                       " is no number, so it stays 1 (DEFAULT_CHARSET); " +
                       (named ? "write " + std::to_string(*named)
                              : std::string("write a number, e.g. 204 for Cyrillic")));
    } else if (*number < 0 || *number > 255) {
      // Only the low byte counts, so 300 gives 300 & 0xFF = 44 and -1 gives 255.
      Report(line, FontKey_ + "'s character set " + std::to_string(*number) +
                       " is outside 0 to 255; only its lowest 8 bits count, giving " +
                       std::to_string(*number & 0xFF));
    }
  }

  // Quotes that the reads keep, or keep part of, against the look of the line.
  void CheckText(const std::string& section, const std::string& key) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    if (!line) return;
    const std::string_view raw = line->RawValue;
    const std::string_view value = line->Value;
    // For UTF-8 files the kept length comes from Utf8PrefixWithinUnits. Otherwise it is the byte
    // count, capped at MaxProfileValueLength. Either way the loss is reported in bytes.
    const std::size_t kept = Context_.Scan().Encoding == teUtf8
                                 ? Utf8PrefixWithinUnits(value, MaxProfileValueLength)
                                 : std::min(value.size(), MaxProfileValueLength);
    if (kept < value.size()) {
      Report(line->Number, key + " is longer than the " + std::to_string(MaxProfileValueLength) +
                               " characters the launcher reads, so it loses its last " +
                               std::to_string(value.size() - kept) + " bytes; shorten it");
    }
    // The quote tests read the first and last characters, so an empty raw value has nothing to
    // test.
    if (raw.empty()) return;
    // A command-line value that began with '"' and came out shorter lost its outer quotes. How
    // that changes the split arguments is reported instead of the general quote messages.
    if (IsCommandLineKey(key) && raw.front() == '"' && raw.size() != value.size())
      return CheckCommandLineQuotes(key, *line);
    const char first = raw.front();
    const char last = raw.back();
    const bool quotedStart = first == '"' || first == '\'';
    // A value shorter than its raw text means the reader dropped an outer pair of quotes.
    const bool stripped = raw.size() != line->Value.size();
    // If the same quote character is still in the value after the pair was dropped, there were
    // inner quotes. For example, "a" and "b" reads as a" and "b.
    if (stripped && line->Value.find(first) != std::string::npos) {
      Report(line->Number, key + " reads as " + Quoted(line->Value) +
                               ": only the outer pair of quotes is dropped; quote the whole value "
                               "once");
    } else if (quotedStart && !stripped && raw.find(first, 1) == std::string::npos) {
      Report(line->Number, key +
                               "'s opening quote is never closed, so it stays in "
                               "the value; close it at the end of the line");
    } else if (!quotedStart && (last == '"' || last == '\'') && raw.find(last) == raw.size() - 1) {
      Report(line->Number, key +
                               "'s closing quote has no opening one, so it stays "
                               "in the value; remove it or quote the whole value");
    }
  }

  // The reader drops double quotes around a whole value before the command line is split, so
  // "/opt/My Widget" reaches the program as two arguments; a doubled pair keeps one.
  void CheckCommandLineQuotes(const std::string& key, const TProfileLine& line) {
    const std::string raw(line.RawValue);
    const std::string value(line.Value);
    // An empty value, or one still wrapped in quotes because the pair was doubled, reaches the
    // program as written.
    if (value.empty() || (value.starts_with('"') && value.ends_with('"'))) return;
    const std::vector<std::string> received = SplitCommandLine(value);
    const std::vector<std::string> meant = SplitCommandLine(raw);
    // The warning is given only when stripping changes the arguments. The split of the value as
    // read is compared with the split of the raw text.
    if (received == meant) return;
    Report(line.Number, key + " " + Quoted(raw) +
                            " loses the quotes around the whole value as the menu is read, so the "
                            "program gets " +
                            ArgumentList(received) + " rather than " + ArgumentList(meant) +
                            "; write " + key + "=\"" + raw +
                            "\" (the outer pair is dropped, the inner one groups), or quote only "
                            "the part that needs it");
  }

  void CheckComment(const std::string& section, const std::string& key) {
    const TProfileLine* line = Context_.KeyLine(section, key);
    if (!line || !HasCommentAfterValue(line->Value)) return;
    const std::string_view value = line->Value;
    // The comment starts at the earliest ';' that follows a space or a tab. An npos from the other
    // search loses the min. substr(at + 1) begins at the ';' itself.
    const std::size_t at = std::min(value.find(" ;"), value.find("\t;"));
    Report(line->Number, key + " keeps " + Quoted(value.substr(at + 1)) +
                             " as part of its value: a comment needs a line of its own, starting "
                             "with ';'");
  }

  // Every finding of this checker has Warning severity.
  void Report(int line, std::string message) {
    Context_.Report(line, TSeverity::Warning, std::move(message));
  }

  TCheckContext& Context_;
  std::string FontKey_;  // the FontInfo key whose fields are being checked, for the messages
};

}  // namespace

void CheckValues(TCheckContext& context) {
  // A fresh checker is built for each call, so FontKey_ and the context reference last only for
  // this run.
  TValueChecker(context).Run();
}
