/*
 * Loads each named system library on first use and looks up functions in it; each library has one
 * instance, a function-local static created on its first call.
 */
#include "platform/win32/SystemLibrary.h"

#include "platform/win32/SystemHeaders.h"

SystemLibrary::Untyped SystemLibrary::Address(const char* name) {
  // Tried_ makes the load happen once: a library that failed to load is not tried again, and every
  // later lookup returns null.
  if (!Tried_) {
    Tried_ = true;
    Module_ = LoadLibraryExW(Name_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  if (!Module_) return nullptr;
  return reinterpret_cast<Untyped>(reinterpret_cast<void*>(GetProcAddress(Module_, name)));
}

SystemLibrary& Shell32() {
  static SystemLibrary library(L"shell32.dll");
  return library;
}

SystemLibrary& Ole32() {
  static SystemLibrary library(L"ole32.dll");
  return library;
}

SystemLibrary& OleAut32() {
  static SystemLibrary library(L"oleaut32.dll");
  return library;
}

SystemLibrary& OleAcc() {
  static SystemLibrary library(L"oleacc.dll");
  return library;
}

SystemLibrary& Usp10() {
  static SystemLibrary library(L"usp10.dll");
  return library;
}

SystemLibrary& Advapi32() {
  static SystemLibrary library(L"advapi32.dll");
  return library;
}

SystemLibrary& WindowsCodecs() {
  static SystemLibrary library(L"windowscodecs.dll");
  return library;
}

bool EnterComApartment() {
  // thread_local: each thread tries once and keeps the answer, and the apartment is never left.
  thread_local const bool entered = [] {
    auto* initialize = Ole32().Function<decltype(CoInitializeEx)>("CoInitializeEx");
    return initialize &&
           SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }();
  return entered;
}
