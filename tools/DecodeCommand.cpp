#include <cstdio>

#include "Commands.h"

int DecodeCommand(const std::vector<std::string>&) {
  std::fprintf(stderr, "autorun-tool: this command is not built yet\n");
  return 2;
}
