#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What one run of the built autorun-tool gave.
struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs the autorun-tool beside the tests (AUTORUN_BIN) with args, in dir, with its standard
// output and error captured; no shell, so arguments pass as they are.
ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args);

// Splits a line of arguments at spaces, for tables of simple cases.
std::vector<std::string> Words(const std::string& line);
