#pragma once

#include <string_view>

// The name after the last "\" or "/": menus and paths name folders either way.
inline std::string_view ExtractFileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
