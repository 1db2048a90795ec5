#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which key a section's value is read from. The menu model and the checker ask the same
// question of different readers, so each says whether a key is there.

// A language tag as the keys compare them: lower case, "-" between subtags ("pt_BR" gives
// "pt-br"), the codeset and modifier of a locale name dropped ("de_DE.UTF-8@euro" gives
// "de-de"). Nothing for the C and POSIX locales and for text that is no language tag.
std::optional<std::string> LanguageTagOf(std::string_view name);
// Whether text is a language tag as a key may end with: a language of 2 or 3 letters, then
// subtags of 2 to 8 letters or digits (a script, a region, a variant), each after "-" or "_".
bool IsLanguageTag(std::string_view text);
// The language of a tag: "pt" of "pt-br".
std::string LanguageOfTag(std::string_view tag);

// The names a [Main] Languages= value lists, as written: "de, pt_BR" gives "de" and "pt_BR";
// empty ones are left out.
std::vector<std::string> LanguageList(std::string_view text);

// The tags a value is looked for under, most wanted first: for each of the reader's
// preferences (locale names or tags, most preferred first) its full tag, then its language.
// When the menu offers languages, only theirs count, and the first offered one comes last,
// before the plain keys.
std::vector<std::string> LanguageOrder(const std::vector<std::string>& preferences,
                                       const std::vector<std::string>& offered = {});

// The key a value is read from: for a key with system variants (systemSuffix ".Linux", or
// empty for none) the first the section has of the system's and a language's
// ("ExePath.Linux.de"), the system's, a language's ("ExePath.de"), else the plain key. A key
// present with an empty value counts. Languages go in the order LanguageOrder gives; a tag
// with "-" is also found written with "_".
std::string ChooseKey(std::string_view key, std::string_view systemSuffix,
                      const std::vector<std::string>& languages,
                      const std::function<bool(const std::string&)>& sectionHas);
