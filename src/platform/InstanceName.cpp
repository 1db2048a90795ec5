#include "platform/InstanceName.h"

#include <cstdio>

namespace {
// FNV-1a, 64 bits: a name, not a secret; the lock's folder keeps strangers out.
std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}
}  // namespace

std::uint64_t InstanceHash(std::string_view resolvedFolder) {
  const std::uint64_t hash = Fnv1a64(resolvedFolder);
  return hash != 0 ? hash : 1;
}

std::string InstanceName(std::string_view resolvedFolder) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(InstanceHash(resolvedFolder)));
  return std::string("autorun-") + digits;
}
