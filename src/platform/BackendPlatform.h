#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/HostServices.h"
#include "platform/Platform.h"

// What every backend keeps alike, written once: the system's services it hands out, the map
// of its windows with their kind and input switch, and the capture.

// The part of a backend's per-window data that all backends share.
struct WindowRecord {
  WindowKind Kind = WindowKind::Normal;
  bool Enabled = true;
};

// Holds the system's services and hands them out.
class HostedPlatform : public Platform {
 public:
  HostServices& Host() override { return *Host_; }
  const HostServices& Host() const override { return *Host_; }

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
