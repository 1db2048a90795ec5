/*
 * Records desktop requests instead of carrying them out and answers opens with success unless told
 * to fail; the other host services come from the host that NewHostServices makes.
 */
#include "platform/headless/HeadlessHost.h"

#include "base/AsciiCase.h"

HeadlessHost::HeadlessHost() : HostDecorator(NewHostServices()) {}

bool HeadlessHost::SetCurrentDir(std::string_view path) {
  CurrentDirRequests_.emplace_back(path);
  return true;
}

bool HeadlessHost::ShellOpen(std::string_view file, std::string_view parameters,
                             std::string_view directory) {
  // The request is kept even when the open is reported as failed.
  ShellRequests_.push_back({std::string(file), std::string(parameters), std::string(directory)});
  return !OpensFail_;
}

bool HeadlessHost::OpenLink(std::string_view link) {
  OpenedLinks_.emplace_back(link);
  return !OpensFail_;
}

void HeadlessHost::AddOpenHandler(std::string extension) {
  OpenHandlerExtensions_.push_back(LowerAscii(extension));
}

// Both sides are lowered to ASCII lower case and only the end of the name is compared, so ".exe"
// matches "SETUP.EXE".
bool HeadlessHost::HasOpenHandler(std::string_view file) const {
  const std::string name = LowerAscii(file);
  for (const std::string& extension : OpenHandlerExtensions_) {
    if (name.ends_with(extension)) return true;
  }
  return false;
}
