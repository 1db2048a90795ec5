#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a parameter text into arguments by the Windows command-line rules, so a menu written
// for Windows passes the same words on every platform:
// - blanks (space, tab) outside quotes separate arguments; a quoted run may hold blanks;
// - 2n backslashes before a quote give n backslashes, and the quote opens or closes a run;
// - 2n+1 backslashes before a quote give n backslashes and a literal quote;
// - backslashes anywhere else are literal;
// - two quotes inside a quoted run give one literal quote and the run goes on;
// - a pair of quotes alone makes an empty argument.
std::vector<std::string> SplitCommandLine(std::string_view text);
