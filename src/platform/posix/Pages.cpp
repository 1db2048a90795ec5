/*
 * Fills in only the pages that lie wholly inside a block, with one madvise call.
 */
#include "platform/posix/Pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace posix {

void PopulatePages(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  // Rounds the start up and the end down: with 4096-byte pages, start 100 and 9000 bytes give 4096
  // to 8192, one page.
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace posix
