/*
 * Builds the list by reading LANGUAGE first, split at each colon, then the three locale variables
 * in a fixed order, so the first name is the most preferred.
 */
#include "platform/posix/LocaleLanguages.h"

#include <string_view>

namespace posix {

std::vector<std::string> LocaleLanguages(
    const std::function<const char*(const char* name)>& variable) {
  std::vector<std::string> names;
  if (const char* list = variable("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view name = rest.substr(0, colon);
      // Empty entries are skipped: "de::fr:" gives "de" and "fr".
      if (!name.empty()) names.emplace_back(name);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* locale : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(locale);
    if (value != nullptr && *value != '\0') names.emplace_back(value);
  }
  return names;
}

}  // namespace posix
