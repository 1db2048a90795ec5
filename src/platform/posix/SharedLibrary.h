#pragma once

#include <dlfcn.h>

// Libraries loaded when first needed, so that the launcher neither asks for them at start nor
// fails without them: their entry points are bound by name into a table of function pointers.
namespace posix {

// Binds one entry point; false when the library has none of that name.
template <class Function>
bool BindSymbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Opens file and fills api through bindAll; the library then stays loaded for the process's
// life. False, with the library closed again, when it is missing or lacks an entry point.
template <class Api>
bool LoadLibraryApi(const char* file, Api& api, bool (*bindAll)(void*, Api&)) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  if (bindAll(library, api)) return true;
  dlclose(library);
  return false;
}

}  // namespace posix
