#pragma once

#include <cstddef>

namespace posix {

// Makes the whole pages inside a block in one call (Linux 5.14 and later); elsewhere, and on
// an older kernel, nothing happens and the pages fault one by one as they are written.
void PopulatePages(void* block, std::size_t bytes);

}  // namespace posix
