#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name of the lock (and of the marker on its window) for the launcher of a menu folder:
// "autorun-" and a hash of the folder's resolved path, so that no text of the path reaches a
// name other programs can see, and every name is short and safe for any namespace.
std::string InstanceName(std::string_view resolvedFolder);
// The same hash as a number, never 0 (a mark of that value could not be told from none).
std::uint64_t InstanceHash(std::string_view resolvedFolder);
