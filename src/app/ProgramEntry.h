#pragma once

#include <functional>
#include <memory>

#include "app/Application.h"

// The program entry's guard: opens the platform, initialises the application object, creates
// the main form and runs the loop. An Exception that escapes is reported once with
// ShowErrorReport; the exit status is then 0, as on the normal path. When no platform can be
// opened at all (no display), nothing can be shown: a message goes to standard error and the
// exit status is 1.
int RunProgram(const std::function<std::unique_ptr<Platform>()>& openPlatform,
               const std::function<void(TApplication&)>& createMainForm);
