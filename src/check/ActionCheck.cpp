// What a button does beside opening a file: links, and the buttons that close or only tell.
#include <algorithm>
#include <string_view>

#include "base/AsciiCase.h"
#include "check/CheckContext.h"
#include "profile/KeyChoice.h"

namespace {

// Any byte up to and including space (so tab and line breaks too), or DEL, counts.
bool HasBlankOrControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
}

// The part after "scheme:" or "scheme://".
std::string_view AfterScheme(std::string_view link) {
  // With no colon, npos + 1 wraps to 0 and the whole link is taken as the rest.
  const std::size_t colon = link.find(':');
  std::string_view rest = link.substr(colon + 1);
  if (rest.starts_with("//")) rest.remove_prefix(2);
  return rest;
}

// What is wrong with a link's form, in words for the author; empty when nothing is.
std::string LinkFault(std::string_view link) {
  if (HasBlankOrControl(link))
    return "has a space or a control character, which a browser does not take; write %20 for a "
           "space";
  const std::string_view rest = AfterScheme(link);
  // substr(0, 7) of a shorter link is the whole link, which then cannot match.
  if (EqualsIgnoringAsciiCase(link.substr(0, 7), "mailto:")) {
    const std::string_view address = rest.substr(0, rest.find('?'));
    const std::size_t at = address.find('@');
    // Needs text on both sides of '@' before any query, so "mailto:@x.org" and "mailto:me@" both
    // get this fault.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size())
      return "names no mail address; write mailto:name@example.org";
    return {};
  }
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
    host.remove_prefix(at + 1);
  const std::size_t colon = host.rfind(':');
  const std::string_view port =
      colon == std::string_view::npos ? std::string_view() : host.substr(colon + 1);
  if (colon != std::string_view::npos) host = host.substr(0, colon);
  if (host.empty()) return "names no host; write a whole address such as https://example.org/";
  if (colon != std::string_view::npos &&
      (port.empty() ||
       !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })))
    return "has a port that is no number";
  return {};
}

class TActionChecker {
 public:
  explicit TActionChecker(TCheckContext& context) : Context_(context) {}

  void Run() {
    // Entries are counted from 1 for their section names, while the menu's items are indexed from
    // 0.
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) {
      const std::string section = EntrySection(n);
      const TMenuEntry& entry = *Context_.Menu().Item(n - 1);
      CheckAction(section, entry);
      // Links are checked only for entries that open and that the menu marks as links.
      if (entry.Action == eaOpen && entry.IsLink) CheckLink(section);
    }
  }

 private:
  // Gives the key name that ChooseKey picks from this system's suffix and the menu's languages,
  // asking only whether the section has a line of that name.
  std::string ReadKey(const std::string& section, std::string_view key) const {
    return ChooseKey(
        key, MenuSystemKeySuffix(ThisMenuSystem()), Context_.Menu().Languages(),
        [&](const std::string& name) { return Context_.KeyLine(section, name) != nullptr; });
  }

  void CheckAction(const std::string& section, const TMenuEntry& entry) {
    const TProfileLine* line = Context_.KeyLine(section, "Action");
    if (!line) return;
    const std::string value(line->Value);
    // An entry that opens while its Action line says something other than Open had that value
    // taken as Open. After the warning, the ExePath note is skipped.
    if (entry.Action == eaOpen && !EqualsIgnoringAsciiCase(value, "Open")) {
      Context_.Report(line->Number, TSeverity::Warning,
                      "Action " + Quoted(value) +
                          " is none of Open, Close and None, so the launcher takes Open; write "
                          "Close for a button that closes the menu, None for one that only "
                          "shows its messages");
      return;
    }
    const TProfileLine* path = Context_.KeyLine(section, ReadKey(section, "ExePath"));
    // Only an action other than Open that has a non-empty path is noted.
    if (entry.Action != eaOpen && path && !path->Value.empty()) {
      Context_.Report(path->Number, TSeverity::Note,
                      Bracketed(section) + " has Action=" + value + ", so its " +
                          std::string(path->Name) + " " + Quoted(path->Value) +
                          " is never opened; remove one of them");
    }
  }

  void CheckLink(const std::string& section) {
    // A link entry with no path line in its section is left alone.
    const TProfileLine* path = Context_.KeyLine(section, ReadKey(section, "ExePath"));
    if (!path) return;
    const std::string link(path->Value);
    if (const std::string fault = LinkFault(link); !fault.empty()) {
      Context_.Report(path->Number, TSeverity::Warning,
                      std::string(path->Name) + " " + Quoted(link) +
                          " is a link that the desktop hands as it is to a browser or a mail "
                          "program, but it " +
                          fault);
    }
    // The command-line key is chosen by the same rules as ExePath.
    const TProfileLine* commandLine = Context_.KeyLine(section, ReadKey(section, "ExeCommandLine"));
    if (commandLine && !commandLine->Value.empty()) {
      Context_.Report(commandLine->Number, TSeverity::Note,
                      Bracketed(section) + " opens a link, which takes no command line, so " +
                          std::string(commandLine->Name) + " is ignored; remove it");
    }
  }

  TCheckContext& Context_;
};

}  // namespace

void CheckActions(TCheckContext& context) {
  TActionChecker(context).Run();
}
