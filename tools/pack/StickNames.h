#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What keeps the names of a stick's files from going on it as they are: two that FAT and
// exFAT take for one (they fold case), and names Windows cannot hold (a device's name such as
// "con" or "aux.txt", a character among <>:"/\|?* or a control, a trailing dot or blank).
// One line each; none when all fit.
std::vector<std::string> StickNameProblems(const std::vector<std::filesystem::path>& relatives);
