#include "app/ProgramEntry.h"

#include <cstdio>

#include "base/Exception.h"
#include "base/ProcessContext.h"

namespace {
std::unique_ptr<Platform> OpenPlatform(const std::function<std::unique_ptr<Platform>()>& open) {
  try {
    std::unique_ptr<Platform> platform = open();
    if (!platform)
      std::fprintf(stderr, "autorun: no display could be opened; the menu cannot be shown\n");
    return platform;
  } catch (const std::exception& error) {
    // One line: the error says what could not be opened and why.
    std::fprintf(stderr, "autorun: %s; the menu cannot be shown\n", error.what());
    return nullptr;
  }
}

void RunGuarded(TApplication& application,
                const std::function<void(TApplication&)>& createMainForm) {
  try {
    createMainForm(application);
    application.RunMessageLoop();
  } catch (const Exception& error) {
    application.ShowErrorReport(error);
  } catch (...) {
    application.HandleLoopError();
  }
}
}  // namespace

int RunProgram(const std::function<std::unique_ptr<Platform>()>& openPlatform,
               const std::function<void(TApplication&)>& createMainForm) {
  std::unique_ptr<Platform> platform = OpenPlatform(openPlatform);
  if (!platform) return 1;
  // What the run makes for the process ends with it, before the platform closes.
  ProcessContext context;
  Platform::SetCurrent(platform.get());
  {
    TApplication application;
    RunGuarded(application, createMainForm);
  }
  return 0;
}
