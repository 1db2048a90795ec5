#include "platform/InstanceName.h"

#include <cstdio>

#include "base/Fnv1a.h"

// A name, not a secret: the lock's folder keeps strangers out.
std::uint64_t InstanceHash(std::string_view resolvedFolder) {
  Fnv1a64 fnv;
  fnv.Add(resolvedFolder);
  const std::uint64_t hash = fnv.Value();
  return hash != 0 ? hash : 1;
}

std::string InstanceName(std::string_view resolvedFolder) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(InstanceHash(resolvedFolder)));
  return std::string("autorun-") + digits;
}
