// The libraries a launch, a reader, a picture or complex text needs, loaded when first needed
// instead of at start-up: most menus open without ever using COM, the shell's "open" comes only
// with the first click, and each library loaded before the first frame delays it.
#pragma once

#include <string_view>

struct HINSTANCE__;

// One of the system's libraries, loaded from the system folder only (never from the
// program's folder or the current one: a stick's folder is anybody's) on the first
// Function, and kept for the rest of the process.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name) : Name_(name) {}
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // The named function as the given type; null when the library or the function is missing.
  template <typename Signature>
  Signature* Function(const char* name) {
    return reinterpret_cast<Signature*>(Address(name));
  }

 private:
  using Untyped = void (*)();
  Untyped Address(const char* name);

  const wchar_t* Name_;
  HINSTANCE__* Module_ = nullptr;
  bool Tried_ = false;
};

SystemLibrary& Shell32();
SystemLibrary& Ole32();
SystemLibrary& OleAut32();
SystemLibrary& OleAcc();
SystemLibrary& WindowsCodecs();
SystemLibrary& Usp10();
SystemLibrary& Advapi32();

// The calling thread's single-threaded COM apartment, entered on the first call and kept to
// the thread's end. False when COM cannot be had.
bool EnterComApartment();
