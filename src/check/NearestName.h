#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/AsciiCase.h"

// The edit distance of a and b without regard to ASCII case, after the spellings authors
// bring from elsewhere ("Hilite", "Colour", "Grey") are read as the menu's.
std::size_t NameDistance(const std::string& a, const std::string& b);

// The known name nearest to name, when it is near enough to be a slip of the keyboard.
template <typename Names>
std::optional<std::string> NearestName(const std::string& name, const Names& known) {
  std::optional<std::string> best;
  std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const auto& candidate : known) {
    const std::size_t distance = NameDistance(name, std::string(candidate));
    if (distance < bestDistance) {
      best = std::string(candidate);
      bestDistance = distance;
    }
  }
  return best;
}
