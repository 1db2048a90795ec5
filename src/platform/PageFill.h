#pragma once

#include <cstddef>

// Asks the current platform to make the pages under a large block that is about to be written
// whole (HostServices::PrepareForWriting); small blocks and a process without a platform go
// on as ever.
void PrepareForWriting(void* block, std::size_t bytes);
