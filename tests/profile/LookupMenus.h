/*
 * Holds four tables of reads, each row a profile text, a section, a key and a default together
 * with the string the read must give. They return fresh vectors, so a caller can move rows out of
 * them. The tables are grouped by what they probe: how names match, how a value is cut out, how
 * lines and blocks are read, and when the default is used.
 */
#pragma once

#include <string>
#include <vector>

// The reader's own test menus: a file, a read from it and what the read gives. The writer's
// round trip takes the same menus.
struct LookupRow {
  // Label shown in test traces for a failing row.
  const char* name;
  std::string file;
  std::string section;
  std::string key;
  // Returned where the section or key is not found.
  std::string defaultValue;
  std::string expected;
};

inline std::vector<LookupRow> NameLookups() {
  return {
      {"section case", "[main]\nX=1\n", "Main", "X", "d", "1"},
      {"key case", "[MAIN]\nx=1\n", "Main", "X", "d", "1"},
      {"blanks around key and value", "[Main]\n \t x \t=\t 1 \v\n", "Main", "X", "d", "1"},
      {"blanks in the head", "[ \tMain\t ]\nX=1\n", "Main", "X", "d", "1"},
      {"blanks before the head", "   [Main]\nX=1\n", "Main", "X", "d", "1"},
      {"spaces around the arguments", "[Main]\nX=1\n", "  Main ", " X  ", "d", "1"},
      {"a tab in an argument", "[Main]\nX=1\n", "Main\t", "X", "d", "d"},
      {"values keep their case", "[Main]\nX=AbC\n", "Main", "X", "d", "AbC"},
  };
}

inline std::vector<LookupRow> ValueLookups() {
  return {
      {"double quotes keep blanks", "[S]\nK=  \"  two blanks\"  \n", "S", "K", "", "  two blanks"},
      {"single quotes", "[S]\nK='v'\n", "S", "K", "", "v"},
      {"only the outer pair", "[S]\nK='\"v\"'\n", "S", "K", "", "\"v\""},
      {"unmatched quotes stay", "[S]\nK=\"v'\n", "S", "K", "", "\"v'"},
      {"crossed quotes stay", "[S]\nK='\"v'\"\n", "S", "K", "", "'\"v'\""},
      {"a lone quote stays", "[S]\nK=\"\n", "S", "K", "", "\""},
      {"empty quotes", "[S]\nK=\"\"\n", "S", "K", "d", ""},
      {"no inline comments", "[S]\nK=3 ; three\n", "S", "K", "", "3 ; three"},
      {"the rest of the line after the first =", "[S]\nK=a=b\n", "S", "K", "", "a=b"},
      {"present but empty", "[S]\nButtonText=\n", "S", "ButtonText", "default", ""},
      {"present with blanks only", "[S]\nK=   \n", "S", "K", "default", ""},
      {"hash is no comment", "[S]\n#K=1\n", "S", "#K", "", "1"},
  };
}

inline std::vector<LookupRow> LineLookups() {
  return {
      {"comment line", "[S]\n;K=1\n  ;K=2\nK=3\n", "S", "K", "", "3"},
      {"comment key is no key", "[S]\n;K=1\n", "S", ";K", "d", "d"},
      {"keys before any head", "K=1\n[S]\n", "S", "K", "d", "d"},
      {"line without =", "[S]\nK\nK=2\n", "S", "K", "d", "2"},
      {"first key wins", "[S]\nK=1\nk=2\n", "S", "K", "", "1"},
      {"first section block only", "[S]\nA=1\n[T]\n[s]\nA=2\nB=3\n", "S", "A", "d", "1"},
      {"later block unseen", "[S]\nA=1\n[T]\n[s]\nB=3\n", "S", "B", "d", "d"},
      {"text after ] ignored", "[S] trailing\nK=1\n", "S", "K", "", "1"},
      {"head without ]", "[S\nK=1\n", "S", "K", "", "1"},
      {"[ inside a name", "[[S]\nK=1\n", "[S", "K", "", "1"},
      {"quotes in a name", "[\"S\"]\nK=1\n", "\"S\"", "K", "", "1"},
      {"empty section name", "[]\nK=1\n", "", "K", "", "1"},
      {"empty key name", "[S]\n=v\n", "S", "", "", "v"},
      {"not a head", "[S]\nMain]\n", "Main", "K", "d", "d"},
      {"section head closes the last", "[S]\n[T]\nK=1\n", "S", "K", "d", "d"},
      {"CR LF", "[S]\r\nK=1\r\nL=2\r\n", "S", "L", "", "2"},
      {"CR alone", "[S]\rK=1\rL=2", "S", "L", "", "2"},
      {"no line end at the end", "[S]\nK=1", "S", "K", "", "1"},
  };
}

inline std::vector<LookupRow> DefaultLookups() {
  return {
      {"missing section", "[S]\nK=1\n", "T", "K", "d", "d"},
      {"missing key", "[S]\nK=1\n", "S", "L", "d", "d"},
      {"trailing spaces of the default", "", "S", "K", "d  ", "d"},
      {"leading spaces of the default stay", "", "S", "K", "  d", "  d"},
      {"a trailing tab of the default stays", "", "S", "K", "d\t", "d\t"},
      {"default ends at a zero byte", "", "S", "K", std::string("ab\0cd", 5), "ab"},
  };
}
