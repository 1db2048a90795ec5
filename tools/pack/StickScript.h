#pragma once

#include <string_view>

// autorun.sh, the stick's start for Linux readers whose mount lets no program run (its source
// is pack/autorun.sh, embedded byte for byte at build time).
std::string_view StickScript();
