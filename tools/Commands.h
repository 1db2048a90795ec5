#pragma once

#include <string>
#include <vector>

// The subcommands of autorun-tool. Each takes the words after its own name and returns the
// process exit status: 0 done, 1 the input could not be handled, 2 a usage error.
int ListCommand(const std::vector<std::string>& args);
int DecodeCommand(const std::vector<std::string>& args);
int RenderCommand(const std::vector<std::string>& args);
int CheckCommand(const std::vector<std::string>& args);
int PreviewCommand(const std::vector<std::string>& args);
int PackCommand(const std::vector<std::string>& args);
