/*
 * Measures how far apart two key names are, for suggesting the name an author probably meant. Both
 * names are lowercased and common outside spellings are rewritten before a single-row edit
 * distance compares them.
 */
#include "check/NearestName.h"

namespace {

std::string CommonSpelling(std::string name) {
  constexpr struct {
    std::string_view From;
    std::string_view To;
  } Spellings[] = {
      {"hilite", "highlight"}, {"hilight", "highlight"}, {"colour", "color"}, {"grey", "gray"}};
  for (const auto& [from, to] : Spellings) {
    // Searching resumes past the replacement text, so "greygrey" becomes "graygray" with each
    // occurrence rewritten once.
    for (std::size_t at = name.find(from); at != std::string::npos;
         at = name.find(from, at + to.size()))
      name.replace(at, from.size(), to);
  }
  return name;
}

}  // namespace

std::size_t NameDistance(const std::string& a, const std::string& b) {
  const std::string x = CommonSpelling(LowerAscii(a));
  const std::string y = CommonSpelling(LowerAscii(b));
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      // The smallest of a deletion, an insertion, or a substitution that is free on equal letters.
      // "colr" against "color" gives 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}
