#pragma once

#include <string>
#include <vector>

// The arguments the program was started with, after its own name, in the paths' code page
// (UTF-8): on Windows from the wide command line, since main's 8-bit arguments lose every
// character the system code page lacks; on POSIX argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);
