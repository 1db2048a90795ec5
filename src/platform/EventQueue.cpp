/*
 * Holds the backend's events in a deque, oldest first; the drops remove matching events wherever
 * they sit.
 */
#include "platform/EventQueue.h"

#include <algorithm>
#include <utility>

void EventQueue::Push(Event event) {
  Events_.push_back(std::move(event));
}

void EventQueue::Push(EventType type, WindowId window) {
  Event event;
  event.Type = type;
  event.Window = window;
  Push(std::move(event));
}

// Scans the whole queue, so a waiting event of the same type anywhere suppresses the new one.
void EventQueue::PushOnce(EventType type) {
  const bool waiting = std::any_of(Events_.begin(), Events_.end(),
                                   [type](const Event& e) { return e.Type == type; });
  if (!waiting) Push(type);
}

// Leaves event untouched when the queue is empty.
bool EventQueue::Take(Event& event) {
  if (Events_.empty()) return false;
  event = std::move(Events_.front());
  Events_.pop_front();
  return true;
}

void EventQueue::DropWindow(WindowId window) {
  std::erase_if(Events_, [window](const Event& e) { return e.Window == window; });
}

void EventQueue::DropAll(EventType type) {
  std::erase_if(Events_, [type](const Event& e) { return e.Type == type; });
}
