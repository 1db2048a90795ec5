#pragma once

// Letters of several scripts with their capitals, and characters that have none; every
// system's host folds case alike.
struct CaseRow {
  char32_t Character;
  char32_t Upper;
};

inline constexpr CaseRow kCaseRows[] = {{U'a', U'A'},
                                        {U'Z', U'Z'},
                                        {U'1', U'1'},
                                        {U'&', U'&'},
                                        {U'\u00E4', U'\u00C4'},  // ä
                                        {U'\u0444', U'\u0424'},  // ф
                                        {U'\u0424', U'\u0424'},
                                        {U'\u03C9', U'\u03A9'},  // ω
                                        {U'\u0105', U'\u0104'},  // ą
                                        {U'\u3042', U'\u3042'},
                                        {U'\U0001F600', U'\U0001F600'},
                                        {0, 0}};
