/*
 * Tests the key chooser and its language helpers. LanguageTagOf and IsLanguageTag turn locale
 * names into lower-case tags, and LanguageOrder turns preferences and an offered list into the
 * languages to try. ChooseKey combines a key, a system suffix and those languages into the one
 * name a section is asked for. ChooseKey learns which names exist only through the callable it is
 * given, so each test passes its own lookup over a set of names.
 */
#include "profile/KeyChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Whether a section holding keys has name, without regard to case, as the reader looks.
bool Has(const std::set<std::string>& keys, const std::string& name) {
  for (const std::string& key : keys) {
    // The size check comes first because the three-iterator std::equal reads as many chars of name
    // as key holds. Without it, a longer name would match a shorter key as a prefix, and a shorter
    // name would be read past its end.
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          // Bytes go through unsigned char because std::tolower is undefined for the negative
          // values that 8-bit chars give.
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return true;
  }
  return false;
}

}  // namespace

TEST(KeyChoice, TheSystemsOwnKeyWinsWheneverTheSectionHasIt) {
  struct Row {
    std::set<std::string> keys;
    const char* suffix;
    const char* expected;
  };
  // With no languages, the suffixed key wins whenever the section has it, and the plain key
  // otherwise. The last row shows the plain name comes back even when the section has neither.
  const Row rows[] = {
      {{"ExePath", "ExePath.Linux"}, ".Linux", "ExePath.Linux"},
      {{"ExePath.Linux"}, ".Linux", "ExePath.Linux"},
      {{"ExePath", "ExePath.Windows"}, ".Linux", "ExePath"},
      {{"ExePath", "ExePath.Windows"}, ".Windows", "ExePath.Windows"},
      {{"ExePath"}, ".Windows", "ExePath"},
      {{}, ".Linux", "ExePath"},
  };
  for (const Row& row : rows) {
    // This lookup is case-sensitive set membership, unlike Has, and the language list is empty.
    const std::string chosen = ChooseKey("ExePath", row.suffix, {}, [&](const std::string& key) {
      return row.keys.count(key) != 0;
    });
    EXPECT_EQ(chosen, row.expected) << row.suffix;
  }
}

TEST(KeyChoice, LocaleNamesAndTagsBecomeOneFormOfTag) {
  struct Row {
    const char* name;
    std::optional<std::string> tag;
  };
  // The rows show a name is cut at '.' or '@', '_' becomes '-', and all is lower-cased, so
  // "de_DE.UTF-8" gives "de-de". C, POSIX and their codeset forms give nullopt, as do names such
  // as "german", "d", "1e", "de--at" and "de DE".
  const Row rows[] = {
      {"de", "de"},
      {"pt_BR", "pt-br"},
      {"PT-br", "pt-br"},
      {"de_DE.UTF-8", "de-de"},
      {"sr_RS@latin", "sr-rs"},
      {"ca_ES.UTF-8@valencia", "ca-es"},
      {"zh-Hant-TW", "zh-hant-tw"},
      {"es-419", "es-419"},
      {"fil", "fil"},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {"german", std::nullopt},
      {"d", std::nullopt},
      {"de-", std::nullopt},
      {"de--at", std::nullopt},
      {"de-toolongsub", std::nullopt},
      {"xx_1", std::nullopt},
      {"de-DE-1996", "de-de-1996"},
      {"1e", std::nullopt},
      {"de DE", std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LanguageTagOf(row.name), row.tag) << row.name;
    // A locale name with '.' or '@' still gives a tag but is not itself one, so IsLanguageTag must
    // be true exactly where a tag comes back from a name holding neither. "pt_BR" counts as a tag.
    const bool localeName = std::string(row.name).find_first_of(".@") != std::string::npos;
    EXPECT_EQ(IsLanguageTag(row.name), row.tag.has_value() && !localeName) << row.name;
  }
}

TEST(KeyChoice, LanguagesAreTriedByPreferenceEachTagBeforeItsLanguage) {
  struct Row {
    const char* name;
    std::vector<std::string> preferences;
    std::vector<std::string> offered;
    std::vector<std::string> order;
  };
  // Trace "preferences in order": fr_CA gives "fr-ca" then "fr", de gives "de", and en_US gives
  // "en-us" then "en"; a tag already listed is not added again. With an offered list, only tried
  // languages it covers stay, a language covering its regional tags and a region covering its
  // language. If none stays, the first offered is used. An offered entry that is no tag is
  // dropped, as if not offered.
  const Row rows[] = {
      {"none", {}, {}, {}},
      {"a language alone", {"de"}, {}, {"de"}},
      {"a tag, then its language", {"pt_BR.UTF-8"}, {}, {"pt-br", "pt"}},
      {"preferences in order", {"fr_CA", "de", "en_US"}, {}, {"fr-ca", "fr", "de", "en-us", "en"}},
      {"C and POSIX are no language", {"C", "POSIX", "C.UTF-8", "de_DE"}, {}, {"de-de", "de"}},
      {"only C", {"C"}, {}, {}},
      {"each tag once", {"de_DE", "de_AT", "de"}, {}, {"de-de", "de", "de-at"}},
      {"offered ones only", {"fr", "de"}, {"de", "en"}, {"de"}},
      {"the first offered as the last resort", {"fr"}, {"de", "en"}, {"de"}},
      {"no preference: the first offered", {}, {"en", "de"}, {"en"}},
      {"an offered language takes its regions", {"pt_BR"}, {"pt"}, {"pt-br", "pt"}},
      {"an offered region takes its language", {"pt"}, {"pt-BR", "en"}, {"pt", "pt-br"}},
      {"offered in any case and spelling", {"pt-br"}, {" PT_br"}, {"pt-br", "pt"}},
      {"a wrong offered tag counts as none", {"fr"}, {"??"}, {"fr"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(LanguageOrder(row.preferences, row.offered), row.order) << row.name;
  }
}

// The order is: system and language, system, language, plain; languages by preference.
TEST(KeyChoice, SystemAndLanguageCombineInOneOrder) {
  struct Row {
    const char* name;
    const char* key;
    std::set<std::string> keys;
    const char* suffix;  // "" for a key without system variants
    std::vector<std::string> languages;
    const char* expected;
  };
  const std::set<std::string> all = {"ExePath", "ExePath.de", "ExePath.Linux", "ExePath.Linux.de",
                                     "ExePath.Windows.de"};
  // Trace the first rows with suffix ".Linux" and languages {"de"}: the tries are
  // "ExePath.Linux.de", "ExePath.Linux", "ExePath.de", "ExePath", and the first the section has
  // wins. The name returned is built from the key and the tried tag, so "BUTTONTEXT.DE" comes back
  // as "ButtonText.de" and "ButtonText.pt_BR" as "ButtonText.pt_br".
  const Row rows[] = {
      {"system and language first", "ExePath", all, ".Linux", {"de"}, "ExePath.Linux.de"},
      {"then the system",
       "ExePath",
       {"ExePath", "ExePath.de", "ExePath.Linux"},
       ".Linux",
       {"de"},
       "ExePath.Linux"},
      {"then the language",
       "ExePath",
       {"ExePath", "ExePath.de", "ExePath.Windows"},
       ".Linux",
       {"de"},
       "ExePath.de"},
      {"then the plain key", "ExePath", {"ExePath", "ExePath.fr"}, ".Linux", {"de"}, "ExePath"},
      {"another system's localised key is never read",
       "ExePath",
       {"ExePath", "ExePath.Windows.de"},
       ".Linux",
       {"de"},
       "ExePath"},
      {"the other system's own order", "ExePath", all, ".Windows", {"de"}, "ExePath.Windows.de"},
      {"no language: as before", "ExePath", all, ".Linux", {}, "ExePath.Linux"},
      {"a later language of the system before the plain system key",
       "ExePath",
       {"ExePath.Linux", "ExePath.Linux.fr"},
       ".Linux",
       {"de", "fr"},
       "ExePath.Linux.fr"},
      {"the first preference the section has",
       "ButtonText",
       {"ButtonText", "ButtonText.de", "ButtonText.fr"},
       "",
       {"it", "fr", "de"},
       "ButtonText.fr"},
      {"a region before its language",
       "ButtonText",
       {"ButtonText.pt", "ButtonText.pt-BR"},
       "",
       {"pt-br", "pt"},
       "ButtonText.pt-br"},
      {"the language for a region the section lacks",
       "ButtonText",
       {"ButtonText.pt", "ButtonText.pt-PT"},
       "",
       {"pt-br", "pt"},
       "ButtonText.pt"},
      {"a tag written with _",
       "ButtonText",
       {"ButtonText", "ButtonText.pt_BR"},
       "",
       {"pt-br", "pt"},
       "ButtonText.pt_br"},
      {"a tag in any case",
       "ButtonText",
       {"ButtonText", "BUTTONTEXT.DE"},
       "",
       {"de"},
       "ButtonText.de"},
      {"system keys for a key without them are not read",
       "ButtonText",
       {"ButtonText", "ButtonText.Linux"},
       "",
       {"de"},
       "ButtonText"},
      {"no key at all: the plain one", "Width", {}, "", {"de"}, "Width"},
  };
  for (const Row& row : rows) {
    // Has makes the lookup ignore case as the reader does, which the "any case" rows need.
    const std::string chosen =
        ChooseKey(row.key, row.suffix, row.languages,
                  [&](const std::string& name) { return Has(row.keys, name); });
    EXPECT_EQ(chosen, row.expected) << row.name;
  }
}

TEST(KeyChoice, TheOfferedLanguagesAreAListWithCommas) {
  // Entries are split at commas, trimmed of spaces and tabs, kept in their own spelling such as
  // "pt_BR", and empty ones are dropped.
  EXPECT_EQ(LanguageList("de, pt_BR ,,en\t"), (std::vector<std::string>{"de", "pt_BR", "en"}));
  EXPECT_EQ(LanguageList(""), std::vector<std::string>{});
  EXPECT_EQ(LanguageList(" , "), std::vector<std::string>{});
}
