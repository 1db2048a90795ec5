#include "base/ProcessContext.h"

namespace {
ProcessContext* Innermost = nullptr;
}  // namespace

ProcessContext::ProcessContext() : Previous_(Innermost) {
  Innermost = this;
}

ProcessContext::~ProcessContext() {
  // One at a time from the back: a state's destructor may still ask for an older state, or
  // make a new one, which is then destroyed in turn.
  while (!Slots_.empty()) {
    std::unique_ptr<Slot> last = std::move(Slots_.back().second);
    Slots_.pop_back();
    last.reset();
  }
  Innermost = Previous_;
}

ProcessContext& ProcessContext::Current() {
  if (Innermost) return *Innermost;
  static ProcessContext processOwn;
  return processOwn;
}

ProcessContext::Slot* ProcessContext::Find(const void* key) const {
  for (const auto& [slotKey, slot] : Slots_) {
    if (slotKey == key) return slot.get();
  }
  return nullptr;
}
