#pragma once

#include <cstdint>

#include "platform/Platform.h"

// When a backend queues FileChange: FileSettleMs after the last change seen, so that a file
// being written is reported once, when whole. (The queue keeps it from being queued again
// while the event waits.) Times are the backend's milliseconds.
class FileSettle {
 public:
  void Noted(std::uint64_t now) {
    DueAt_ = now + FileSettleMs;
    Waiting_ = true;
  }
  // Milliseconds until the change is due; -1 when none is waiting.
  int MsToDue(std::uint64_t now) const {
    if (!Waiting_) return -1;
    return now >= DueAt_ ? 0 : static_cast<int>(DueAt_ - now);
  }
  // True once when the waiting change has become due; the backend then queues the event,
  // unless the last one still waits: that is the same change, for whoever takes the event
  // reads the files after it.
  bool TakeDue(std::uint64_t now) {
    if (!Waiting_ || now < DueAt_) return false;
    Waiting_ = false;
    return true;
  }

 private:
  std::uint64_t DueAt_ = 0;
  bool Waiting_ = false;
};
