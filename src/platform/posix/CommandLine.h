#pragma once

// The rule is plain text, kept beside the other text rules so that the tools can show the
// arguments a program will receive.
#include "base/CommandLine.h"

namespace posix {

using ::SplitCommandLine;

}  // namespace posix
