#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/EventQueue.h"
#include "platform/FileSettle.h"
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

// Data is the backend's per-window record, derived from WindowRecord. The queue of events is
// kept here too: a backend turns the system's events into ours (Gather, and its window
// procedures or callbacks) and waits for them.
template <class Data>
class BackendPlatform : public HostedPlatform {
 public:
  bool PeekEvent(Event& event) final {
    if (Events_.Empty()) Gather();
    return Events_.Take(event);
  }
  void PostQuit() final { Events_.Push(EventType::Quit); }
  bool TakeTerminationRequest() final { return Events_.TakeTerminationRequest(); }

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

  // Turns what the system has ready into events, without waiting.
  virtual void Gather() {}
  // The system asked the program to end, on the backend's own thread.
  void QueueTermination() {
    Events_.NoteTerminationRequest();
    PostQuit();
  }
  // Watched files changed (changed) or not at now, in the backend's milliseconds: queues
  // FileChange once they have settled.
  void SettleFileChanges(bool changed, std::uint64_t now) {
    if (changed) FileSettle_.Noted(now);
    if (FileSettle_.TakeDue(now)) Events_.PushOnce(EventType::FileChange);
  }
  // Milliseconds until a settling change is due; -1 when none is waiting.
  int MsToSettledFiles(std::uint64_t now) const { return FileSettle_.MsToDue(now); }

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
  // The window's queued events go with it. False when there was no such window.
  bool RemoveWindow(WindowId window) {
    if (Capture_ == window) ReleaseCapture();
    if (Windows_.erase(window) == 0) return false;
    Events_.DropWindow(window);
    return true;
  }

  std::map<WindowId, Data> Windows_;
  EventQueue Events_;

 private:
  WindowId Capture_ = NoWindow;
  FileSettle FileSettle_;
};
