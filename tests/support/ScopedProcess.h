#pragma once

#include "base/ProcessContext.h"
#include "platform/Platform.h"

// A fresh process context for a test, so that what the test sets (code pages, the screen's
// font defaults, forms, the application) ends with it, also when the test stops early.
// Declare it after the platform and before everything that uses it: the context's state
// goes first, while the platform is still there but no longer current.
class ScopedProcess {
 public:
  // With platform as the current one.
  explicit ScopedProcess(Platform& platform) : ScopedProcess(&platform) {}
  // With the platform that is current now (if any) current in it too.
  ScopedProcess() : ScopedProcess(Platform::HasCurrent() ? &Platform::Current() : nullptr) {}
  ~ScopedProcess() { Platform::SetCurrent(nullptr); }
  ScopedProcess(const ScopedProcess&) = delete;
  ScopedProcess& operator=(const ScopedProcess&) = delete;

 private:
  explicit ScopedProcess(Platform* platform) { Platform::SetCurrent(platform); }

  ProcessContext Context_;
};
