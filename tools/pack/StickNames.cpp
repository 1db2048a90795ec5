/*
 * Checks paths relative to a stick's root for names that would not go onto it as they are, and
 * gives one readable line per problem. Each path's last part is tested on its own against Windows'
 * naming rules. The whole path, lowercased, is kept in a map, so a later path that matches an
 * earlier one except for case is reported together with the first.
 */
#include "pack/StickNames.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "base/Printable.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    // Only A to Z are folded; every other byte stays as it is.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

bool IsDeviceName(const std::string& name) {
  static constexpr std::array<std::string_view, 22> Devices{
      "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
      "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
  // The device's name wins whatever the extension and blanks before it.
  std::string stem = Lower(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // For "Com3 .log" the stem is "com3 " and then "com3", a device's name.
  return std::find(Devices.begin(), Devices.end(), stem) != Devices.end();
}

std::string WindowsNameProblem(const std::string& name) {
  if (IsDeviceName(name)) return "a device's name on Windows";
  const auto forbidden = [](unsigned char c) {
    return c < 0x20 ||
           std::string_view("<>:\"\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
  };
  if (std::any_of(name.begin(), name.end(), forbidden)) {
    return "a character Windows does not take in a name";
  }
  // A name that ends in a dot or a blank is reported only after it has passed the device and
  // character checks, so each name gets at most one line here.
  if (name.back() == '.' || name.back() == ' ') return "Windows drops its trailing dot or blank";
  return {};
}

}  // namespace

std::vector<std::string> StickNameProblems(const std::vector<fs::path>& relatives) {
  std::vector<std::string> problems;
  std::map<std::string, fs::path> folded;
  for (const fs::path& relative : relatives) {
    const std::string name = relative.filename().string();
    if (std::string problem = WindowsNameProblem(name); !problem.empty()) {
      problems.push_back(Printable(relative.generic_string()) + ": " + problem);
    }
    // emplace keeps the first path under each key. A later one, such as "Docs/A.txt" after
    // "docs/a.txt", leaves the map unchanged and is reported beside the first, and so is a path
    // listed twice.
    const auto [first, added] = folded.emplace(Lower(relative.generic_string()), relative);
    if (!added) {
      problems.push_back(Printable(first->second.generic_string()) + " and " +
                         Printable(relative.generic_string()) +
                         " differ only in case: FAT and exFAT keep one of them");
    }
  }
  return problems;
}
