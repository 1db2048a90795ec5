#pragma once

#include <span>

// The bytes of the executable's own icon file ("MAINICON"), embedded at build time.
std::span<const unsigned char> MainIconResource();
