#pragma once

#include <string>
#include <vector>

#include "platform/HostDecorator.h"

// The host system's fonts, code pages and files, with a scripted desktop: shell requests are
// recorded instead of run, the desktop says nothing of failed opens unless told to and knows
// only the handlers it is told of, and the executable's path is set by the test.
class HeadlessHost final : public HostDecorator {
 public:
  // What a ShellOpen asked for.
  struct ShellRequest {
    std::string File;
    std::string Parameters;
    std::string Directory;
    friend bool operator==(const ShellRequest&, const ShellRequest&) = default;
  };

  HeadlessHost();

  void SetExecutablePath(std::string path) { ExecutablePath_ = std::move(path); }
  void SetShellReportsOpenFailures(bool reports) { ShellReportsOpenFailures_ = reports; }
  void AddOpenHandler(std::string extension);
  // Every later open (of a file or a link) fails, as when nothing could be started.
  void SetOpensFail(bool fail) { OpensFail_ = fail; }
  const std::vector<std::string>& OpenedLinks() const { return OpenedLinks_; }
  const std::vector<ShellRequest>& ShellRequests() const { return ShellRequests_; }
  const std::vector<std::string>& CurrentDirRequests() const { return CurrentDirRequests_; }

  std::string ExecutablePath() const override { return ExecutablePath_; }
  bool SetCurrentDir(std::string_view path) override;
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override;
  bool OpenLink(std::string_view link) override;
  bool ShellReportsOpenFailures() const override { return ShellReportsOpenFailures_; }
  bool HasOpenHandler(std::string_view file) const override;

 private:
  std::string ExecutablePath_ = "/media/disc/autorun";
  std::vector<ShellRequest> ShellRequests_;
  std::vector<std::string> CurrentDirRequests_;
  bool ShellReportsOpenFailures_ = false;
  bool OpensFail_ = false;
  std::vector<std::string> OpenedLinks_;
  std::vector<std::string> OpenHandlerExtensions_;  // lower case
};
