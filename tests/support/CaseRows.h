#pragma once

// Letters of several scripts with their capital and small forms, and characters that have
// neither (they stay themselves).
struct CaseRow {
  char32_t Character;
  char32_t Upper;
  char32_t Lower;
};

inline constexpr CaseRow CaseRows[] = {{U'a', U'A', U'a'},
                                       {U'Z', U'Z', U'z'},
                                       {U'1', U'1', U'1'},
                                       {U'&', U'&', U'&'},
                                       {U'\u00E4', U'\u00C4', U'\u00E4'},  // ä
                                       {U'\u00C4', U'\u00C4', U'\u00E4'},  // Ä
                                       {U'\u0444', U'\u0424', U'\u0444'},  // ф
                                       {U'\u0424', U'\u0424', U'\u0444'},  // Ф
                                       {U'\u03C9', U'\u03A9', U'\u03C9'},  // ω
                                       {U'\u0105', U'\u0104', U'\u0105'},  // ą
                                       {U'\u3042', U'\u3042', U'\u3042'},
                                       {U'\U0001F600', U'\U0001F600', U'\U0001F600'},
                                       {0, 0, 0}};
