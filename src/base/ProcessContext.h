#pragma once

#include <memory>
#include <utility>
#include <vector>

// The process-wide state of every layer (the current platform, the text encoding, the
// screen's font defaults, the forms, the application, the timer pool) lives in one context.
// The program entry makes one for the run; a test makes one to start from fresh state, and
// the context that was current before comes back when it ends.
//
// Each layer keeps its state in one default-constructible struct, made in the current
// context on first use and destroyed with it, latest first. The context belongs to the
// thread that runs the user interface; no other thread may touch it.
class ProcessContext {
 public:
  ProcessContext();
  ~ProcessContext();
  ProcessContext(const ProcessContext&) = delete;
  ProcessContext& operator=(const ProcessContext&) = delete;

  // The innermost context alive; the process's own when none was made.
  static ProcessContext& Current();

  template <class State>
  State& Get() {
    if (Slot* found = Find(&KeyOf<State>)) return static_cast<Holder<State>*>(found)->Value;
    auto holder = std::make_unique<Holder<State>>();
    State& state = holder->Value;
    Slots_.emplace_back(&KeyOf<State>, std::move(holder));
    return state;
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
  };
  template <class State>
  struct Holder : Slot {
    State Value{};
  };
  // One address per state type, the same in every translation unit.
  template <class State>
  static constexpr char KeyOf = 0;

  Slot* Find(const void* key) const;

  std::vector<std::pair<const void*, std::unique_ptr<Slot>>> Slots_;
  ProcessContext* Previous_;
};
