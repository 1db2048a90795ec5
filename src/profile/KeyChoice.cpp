/*
 * Recognises language tags and locale names, orders the tags a value is looked for under, and
 * picks which key of a section to read. LanguageTagOf normalises a name once IsLanguageTag accepts
 * it. LanguageOrder passes preference and offered names through LanguageTagOf and returns the list
 * that ChooseKey tries in order. ChooseKey never reads a section itself; the caller's sectionHas
 * callback answers for each candidate key.
 */
#include "profile/KeyChoice.h"

#include <algorithm>

#include "base/AsciiCase.h"

namespace {

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSubtag(std::string_view part) {
  return part.size() >= 2 && part.size() <= 8 && std::all_of(part.begin(), part.end(), [](char c) {
           return IsAsciiLetter(c) || IsAsciiDigit(c);
         });
}

bool IsLanguage(std::string_view part) {
  return (part.size() == 2 || part.size() == 3) &&
         std::all_of(part.begin(), part.end(), IsAsciiLetter);
}

// Keeps a tag at its first place, so the earlier, more wanted position wins.
void AddOnce(std::vector<std::string>& tags, const std::string& tag) {
  if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
}

// The tag, then its language when that differs.
std::vector<std::string> TagAndLanguage(const std::string& tag) {
  std::vector<std::string> both = {tag};
  AddOnce(both, LanguageOfTag(tag));
  return both;
}

}  // namespace

bool IsLanguageTag(std::string_view text) {
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = text.find_first_of("-_", start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The first part must be a language, so an empty text, "C" (one letter) or "POSIX" (five
    // letters) fails here, as does the empty part after a trailing separator.
    if (first ? !IsLanguage(part) : !IsSubtag(part)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::optional<std::string> LanguageTagOf(std::string_view name) {
  // Drops the codeset and modifier before the check, so "de_DE.UTF-8@euro" is tested as "de_DE".
  name = name.substr(0, name.find_first_of(".@"));
  if (!IsLanguageTag(name)) return std::nullopt;
  std::string tag = LowerAscii(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

std::string LanguageOfTag(std::string_view tag) {
  return LowerAscii(tag.substr(0, tag.find_first_of("-_")));
}

std::vector<std::string> LanguageList(std::string_view text) {
  std::vector<std::string> names;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string_view name = text.substr(0, comma);
    const std::size_t first = name.find_first_not_of(" \t");
    if (first != std::string_view::npos)
      names.emplace_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
    if (comma == std::string_view::npos) return names;
    text.remove_prefix(comma + 1);
  }
}

std::vector<std::string> LanguageOrder(const std::vector<std::string>& preferences,
                                       const std::vector<std::string>& offered) {
  std::vector<std::string> offeredTags;
  for (const std::string& name : offered) {
    if (const std::optional<std::string> tag = LanguageTagOf(name)) AddOnce(offeredTags, *tag);
  }
  const auto isOffered = [&](const std::string& tag) {
    // With nothing offered, every preference counts. Otherwise a preference counts when its
    // language matches an offered one, so "pt-br" passes when only "pt-pt" is offered.
    return offeredTags.empty() ||
           std::any_of(offeredTags.begin(), offeredTags.end(), [&](const std::string& own) {
             return LanguageOfTag(own) == LanguageOfTag(tag);
           });
  };
  std::vector<std::string> order;
  for (const std::string& name : preferences) {
    const std::optional<std::string> tag = LanguageTagOf(name);
    if (!tag || !isOffered(*tag)) continue;
    for (const std::string& wanted : TagAndLanguage(*tag)) AddOnce(order, wanted);
  }
  // For example, preferences "de_DE.UTF-8" and "fr" with offered "en" and "de" give "de-de", "de",
  // "en".
  if (!offeredTags.empty()) {
    for (const std::string& fallback : TagAndLanguage(offeredTags.front()))
      AddOnce(order, fallback);
  }
  return order;
}

std::string ChooseKey(std::string_view key, std::string_view systemSuffix,
                      const std::vector<std::string>& languages,
                      const std::function<bool(const std::string&)>& sectionHas) {
  const auto findLanguage = [&](const std::string& stem) -> std::optional<std::string> {
    for (const std::string& tag : languages) {
      std::string dashed = stem + "." + tag;
      if (sectionHas(dashed)) return dashed;
      std::string underscored = dashed;
      // Only the tag's part is changed, so a "-" inside the stem is kept. A tag without "-" gives
      // the same key and is not asked twice.
      std::replace(underscored.begin() + static_cast<std::ptrdiff_t>(stem.size()),
                   underscored.end(), '-', '_');
      if (underscored != dashed && sectionHas(underscored)) return underscored;
    }
    return std::nullopt;
  };
  const std::string plain(key);
  // For example, "ExePath" with ".Linux" and languages "pt-br", "pt" tries ExePath.Linux.pt-br,
  // ExePath.Linux.pt_br, ExePath.Linux.pt, ExePath.Linux, ExePath.pt-br, ExePath.pt_br,
  // ExePath.pt, then falls to ExePath.
  if (!systemSuffix.empty()) {
    const std::string own = plain + std::string(systemSuffix);
    if (std::optional<std::string> found = findLanguage(own)) return *found;
    if (sectionHas(own)) return own;
  }
  if (std::optional<std::string> found = findLanguage(plain)) return *found;
  // The plain key is returned whether or not the section has it.
  return plain;
}
