#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/HostServices.h"
#include "platform/Platform.h"

// What every backend keeps alike, written once: the system's services it hands on, the map
// of its windows with their kind and input switch, and the capture.

// The part of a backend's per-window data that all backends share.
struct WindowRecord {
  WindowKind Kind = WindowKind::Normal;
  bool Enabled = true;
};

// Passes the system's services on to the host's implementation.
class HostedPlatform : public Platform {
 public:
  std::unique_ptr<PlatformFont> CreateFont(const FontDescription& description) const override {
    return Host_->CreateFont(description);
  }
  std::string FontFamily(const FontDescription& description) const override {
    return Host_->FontFamily(description);
  }
  std::u32string DecodeText(std::string_view text, int codePage) const override {
    return Host_->DecodeText(text, codePage);
  }
  std::string EncodeText(std::u32string_view text, int codePage) const override {
    return Host_->EncodeText(text, codePage);
  }
  int AnsiCodePage() const override { return Host_->AnsiCodePage(); }
  char32_t UpperCharacter(char32_t c) const override { return Host_->UpperCharacter(c); }
  char32_t LowerCharacter(char32_t c) const override { return Host_->LowerCharacter(c); }
  bool IsLeadByte(unsigned char byte, int codePage) const override {
    return Host_->IsLeadByte(byte, codePage);
  }
  std::filesystem::path FileSystemPath(const std::string& path) const override {
    return Host_->FileSystemPath(path);
  }
  std::optional<FileStatus> QueryFileStatus(const std::string& path) const override {
    return Host_->QueryFileStatus(path);
  }
  std::string ResolvePath(std::string_view path) const override { return Host_->ResolvePath(path); }
  bool SetCurrentDir(std::string_view path) override { return Host_->SetCurrentDir(path); }
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override {
    return Host_->ShellOpen(file, parameters, directory);
  }
  bool ShellReportsOpenFailures() const override { return Host_->ShellReportsOpenFailures(); }
  bool HasOpenHandler(std::string_view file) const override { return Host_->HasOpenHandler(file); }
  std::string ExecutablePath() const override { return Host_->ExecutablePath(); }
  int PathCodePage() const override { return Host_->PathCodePage(); }
  void PrepareForWriting(void* block, std::size_t bytes) const override {
    Host_->PrepareForWriting(block, bytes);
  }

 protected:
  explicit HostedPlatform(std::unique_ptr<HostServices> host) : Host_(std::move(host)) {}

 private:
  std::unique_ptr<HostServices> Host_;
};

// Data is the backend's per-window record, derived from WindowRecord.
template <class Data>
class BackendPlatform : public HostedPlatform {
 public:
  // A disabled window gets no mouse or keyboard input.
  void EnableInput(WindowId window, bool enabled) override {
    if (Data* data = Find(window)) data->Enabled = enabled;
  }
  bool IsInputEnabled(WindowId window) const override {
    const Data* data = Find(window);
    return data && data->Enabled;
  }
  void SetCapture(WindowId window) override {
    const Data* data = Find(window);
    if (!data) return;
    Capture_ = window;
    GrabPointer(*data);
  }
  void ReleaseCapture() override {
    if (Capture_ == NoWindow) return;
    Capture_ = NoWindow;
    UngrabPointer();
  }
  WindowId CaptureWindow() const override { return Capture_; }

 protected:
  using HostedPlatform::HostedPlatform;

  // Tells the window system to send the pointer's events to the window wherever the pointer
  // is, and to stop doing so.
  virtual void GrabPointer(const Data& /*window*/) {}
  virtual void UngrabPointer() {}

  Data* Find(WindowId window) {
    auto found = Windows_.find(window);
    return found == Windows_.end() ? nullptr : &found->second;
  }
  const Data* Find(WindowId window) const {
    auto found = Windows_.find(window);
    return found == Windows_.end() ? nullptr : &found->second;
  }
  Data& AddWindow(WindowId window, Data data) {
    return Windows_.insert_or_assign(window, std::move(data)).first->second;
  }
  // False when there was no such window.
  bool RemoveWindow(WindowId window) {
    if (Capture_ == window) ReleaseCapture();
    return Windows_.erase(window) != 0;
  }

  std::map<WindowId, Data> Windows_;

 private:
  WindowId Capture_ = NoWindow;
};
