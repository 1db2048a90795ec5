#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/EventQueue.h"
#include "platform/FileSettle.h"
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

  // A screen reader asked for child's default action in window: run from the loop, as input
  // is, never inside the reader's call.
  void QueueAccessibleAction(WindowId window, int child) {
    Event event;
    event.Type = EventType::AccessibleAction;
    event.Window = window;
    event.Key = child;
    Events_.Push(event);
  }

  // The system took the capture from window (not at our asking): the core hears of it.
  void CaptureTakenFrom(WindowId window) {
    if (Capture_ != window || window == NoWindow) return;
    Capture_ = NoWindow;
    Events_.Push(EventType::CaptureLost, window);
  }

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
