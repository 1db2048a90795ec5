#pragma once

#include <functional>
#include <string>
#include <vector>

namespace posix {

// The reader's languages as the environment gives them, most preferred first: each name of
// LANGUAGE's colon-separated list, then LC_ALL, LC_MESSAGES and LANG; unset and empty ones
// left out, names as written ("de_DE.UTF-8", "C"). variable reads one variable, null when
// it is not set.
std::vector<std::string> LocaleLanguages(
    const std::function<const char*(const char* name)>& variable);

}  // namespace posix
