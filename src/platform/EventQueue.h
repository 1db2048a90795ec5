#pragma once

#include <atomic>
#include <cstddef>
#include <deque>

#include "platform/Platform.h"

// The events a backend has made of the system's, in order, with the rules every backend
// keeps alike: a tick or a file change not yet taken is not queued twice, a destroyed
// window's events go with it, and the system's termination request is noted once until
// taken.
class EventQueue {
 public:
  void Push(Event event);
  void Push(EventType type, WindowId window = NoWindow);
  // Timer and FileChange: nothing when one already waits.
  void PushOnce(EventType type);
  // False when the queue is empty.
  bool Take(Event& event);
  bool Empty() const { return Events_.empty(); }
  std::size_t Size() const { return Events_.size(); }

  void DropWindow(WindowId window);
  void DropAll(EventType type);

  // Safe from any thread; the backend then queues Quit on its own thread.
  void NoteTerminationRequest() { TerminationRequested_ = true; }
  bool TakeTerminationRequest() { return TerminationRequested_.exchange(false); }

 private:
  std::deque<Event> Events_;
  std::atomic<bool> TerminationRequested_{false};
};
