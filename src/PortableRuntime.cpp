// Linked into the portable launcher only: what the C++ runtime and unwinder linked into the
// file would otherwise ask of C libraries newer than the file's baseline (2.34).
#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>

#include <algorithm>
#include <cstdint>

namespace {

struct ObjectSearch {
  std::uintptr_t Pc = 0;
  dl_find_object* Result = nullptr;
  bool Found = false;
};

// Fills the search's result when info is the loaded object that holds the address.
int MatchObject(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<ObjectSearch*>(data);
  std::uintptr_t start = UINTPTR_MAX, end = 0;
  void* ehFrame = nullptr;
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    if (header.p_type == PT_LOAD) {
      start = std::min(start, begin);
      end = std::max(end, begin + header.p_memsz);
      holds = holds || (search->Pc >= begin && search->Pc < begin + header.p_memsz);
    } else if (header.p_type == PT_GNU_EH_FRAME) {
      ehFrame = reinterpret_cast<void*>(begin);
    }
  }
  if (!holds) return 0;
  *search->Result = {};
  search->Result->dlfo_map_start = reinterpret_cast<void*>(start);
  search->Result->dlfo_map_end = reinterpret_cast<void*>(end);
  search->Result->dlfo_eh_frame = ehFrame;
  search->Found = true;
  return 1;
}

}  // namespace

// std::random_device, which the launcher never uses, asks for arc4random (2.36).
extern "C" std::uint32_t arc4random() {
  std::uint32_t value = 0;
  while (getrandom(&value, sizeof value, 0) != static_cast<long>(sizeof value)) {
  }
  return value;
}

// The unwinder finds the frame tables of the code an exception passes through with
// _dl_find_object (2.35); the older walk over the loaded objects finds the same.
extern "C" int _dl_find_object(void* pc, dl_find_object* result) {
  ObjectSearch search{reinterpret_cast<std::uintptr_t>(pc), result, false};
  dl_iterate_phdr(MatchObject, &search);
  return search.Found ? 0 : -1;
}
