/*
 * Checks posix::LocaleLanguages against a table of environments, each row with the list it must
 * give. The expected lists put the colon-separated names of LANGUAGE first, then LC_ALL,
 * LC_MESSAGES and LANG, leave out empty names and empty variables, and ignore other LC_
 * categories.
 */
#include "platform/posix/LocaleLanguages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(LocaleLanguages, LanguageListThenTheMessageLocales) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> languages;
  };
  const Row rows[] = {
      {"nothing set", {}, {}},
      {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, {"de_DE.UTF-8"}},
      {"the order of the variables",
       {{"LANG", "en_US.UTF-8"},
        {"LC_MESSAGES", "fr_FR"},
        {"LC_ALL", "it_IT"},
        {"LANGUAGE", "pt_BR:pt"}},
       {"pt_BR", "pt", "it_IT", "fr_FR", "en_US.UTF-8"}},
      {"empty names and variables left out",
       {{"LANGUAGE", ":de::en:"}, {"LC_ALL", ""}, {"LANG", "C"}},
       {"de", "en", "C"}},
      {"other categories are not the reader's", {{"LC_CTYPE", "ja_JP.UTF-8"}}, {}},
  };
  for (const Row& row : rows) {
    // Each call answers from this row's map, with nullptr for any variable the row does not set.
    const auto variable = [&](const char* name) -> const char* {
      const auto found = row.environment.find(name);
      return found == row.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(posix::LocaleLanguages(variable), row.languages) << row.name;
  }
}
