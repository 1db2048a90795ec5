/*
 * Runs up to MaxTimers logical timers on one platform timer that ticks every BaseInterval
 * milliseconds. Ids are slot index plus one, and 0 means no timer. Each Tick advances a shared
 * count and runs every enabled callback whose Ticks divide it, ignoring re-entrant ticks. Adding a
 * timer starts the platform timer, and removing the last one stops it. TSkinApplication owns the
 * system timer and hands it to its pool, and DriveTimerPoolFrom routes the application's OnTimer
 * to it.
 */
#include "controls/TimerPool.h"

#include <algorithm>

#include "app/Application.h"
#include "base/Exception.h"
#include "base/Messages.h"
#include "base/ProcessContext.h"
#include "platform/Platform.h"

namespace {

// Leaves the flag set for the duration of one tick, also when a callback throws.
class TTickGuard {
 public:
  explicit TTickGuard(bool& flag) : Flag_(flag) { Flag_ = true; }
  ~TTickGuard() { Flag_ = false; }
  TTickGuard(const TTickGuard&) = delete;
  TTickGuard& operator=(const TTickGuard&) = delete;

 private:
  bool& Flag_;
};

}  // namespace

TSkinTimerPool::~TSkinTimerPool() {
  StopPlatformTimer();
}

TSkinTimerPool::TItem* TSkinTimerPool::Find(std::uint16_t id) {
  // Accepts only ids 1 to MaxTimers that refer to a used slot.
  if (id == 0 || id > MaxTimers) return nullptr;
  TItem& item = Items_[id - 1];
  return item.Used ? &item : nullptr;
}

std::uint16_t TSkinTimerPool::AddTimer() {
  for (int i = 0; i < MaxTimers; ++i) {
    if (Items_[i].Used) continue;
    // Resets the slot so a reused id keeps nothing of its former timer.
    Items_[i] = TItem{};
    Items_[i].Used = true;
    ++Count_;
    try {
      // Every add restarts the platform timer and resets TickCount_, so the phase of every
      // existing timer starts over.
      StartPlatformTimer();
    } catch (...) {
      // Frees the slot again. If the count reaches zero, StopPlatformTimer returns early because
      // Running_ is already false.
      RemoveTimer(static_cast<std::uint16_t>(i + 1));
      throw;
    }
    return static_cast<std::uint16_t>(i + 1);
  }
  // 0 when every slot is in use.
  return 0;
}

void TSkinTimerPool::RemoveTimer(std::uint16_t id) {
  TItem* item = Find(id);
  if (!item) return;
  *item = TItem{};
  if (--Count_ == 0) StopPlatformTimer();
}

void TSkinTimerPool::SetEnabled(std::uint16_t id, bool enabled) {
  if (TItem* item = Find(id)) item->Enabled = enabled;
}

void TSkinTimerPool::SetInterval(std::uint16_t id, int milliseconds) {
  // The interval is counted in whole base ticks, truncated. Any value below BaseInterval,
  // including zero or a negative one, fires every tick.
  if (TItem* item = Find(id)) item->Ticks = std::max(1, milliseconds / BaseInterval);
}

void TSkinTimerPool::SetOnTimer(std::uint16_t id, TSkinTimerEvent onTimer) {
  if (TItem* item = Find(id)) item->OnTimer = std::move(onTimer);
}

void TSkinTimerPool::StartPlatformTimer() {
  TickCount_ = 0;
  // A missing platform or a failed start throws EOutOfResources.
  if (!Platform_ || !Platform_->Start(BaseInterval, [this] { Tick(); })) {
    Running_ = false;
    throw EOutOfResources(Messages::SNoTimers);
  }
  Running_ = true;
}

void TSkinTimerPool::StopPlatformTimer() {
  // Running_ ensures Stop reaches the platform only once per start.
  if (!Running_) return;
  Running_ = false;
  if (Platform_) Platform_->Stop();
}

void TSkinTimerPool::Tick() {
  // A tick arriving while callbacks run is dropped.
  if (InTick_) return;
  TTickGuard guard(InTick_);
  ++TickCount_;
  // Callbacks may add and remove items, so each slot is looked at when its turn comes.
  for (TItem& item : Items_) {
    if (item.Used && item.Enabled && item.OnTimer && TickCount_ % item.Ticks == 0) {
      RunItem(item);
    }
  }
}

void TSkinTimerPool::RunItem(TItem& item) {
  // A copy, so that the callback may remove its own item.
  TSkinTimerEvent callback = item.OnTimer;
  // Without OnError, an exception leaves Tick and skips the remaining items, though the guard
  // still clears InTick_.
  if (!OnError) {
    callback();
    return;
  }
  try {
    callback();
  } catch (...) {
    // The exception is swallowed after OnError, so later items in the same tick still run.
    OnError();
  }
}

void TSkinTimerPool::SetPlatform(TSkinPlatformTimer* platform) {
  // The new platform is not started here; that waits for the next AddTimer.
  StopPlatformTimer();
  Platform_ = platform;
}

bool TSkinSystemTimer::Start(int intervalMs, std::function<void()> onTick) {
  // The callback is stored only after a successful start.
  if (!Platform::HasCurrent() || !Platform::Current().StartTimer(intervalMs)) return false;
  OnTick_ = std::move(onTick);
  return true;
}

void TSkinSystemTimer::Stop() {
  OnTick_ = nullptr;
  if (Platform::HasCurrent()) Platform::Current().StopTimer();
}

void TSkinSystemTimer::Ticked() {
  // A copy: the tick may stop the timer.
  if (std::function<void()> tick = OnTick_) tick();
}

TSkinApplication::TSkinApplication() {
  SetPlatformTimer(std::make_unique<TSkinSystemTimer>());
}

void TSkinApplication::PlatformTimerTicked() {
  // Only a system timer is forwarded ticks this way.
  if (auto* system = dynamic_cast<TSkinSystemTimer*>(PlatformTimer_.get())) system->Ticked();
}

TSkinApplication::~TSkinApplication() {
  // Detaches the pool so it no longer points at the timer object this application owns.
  TimerPool_.SetPlatform(nullptr);
}

void TSkinApplication::SetPlatformTimer(std::unique_ptr<TSkinPlatformTimer> timer) {
  // The pool is switched to the new timer, stopping the old one, before the old timer is replaced
  // and destroyed.
  TimerPool_.SetPlatform(timer.get());
  PlatformTimer_ = std::move(timer);
}

TSkinApplication& SkinApplication() {
  return ProcessContext::Current().Get<TSkinApplication>();
}

void DriveTimerPoolFrom(TApplication& application) {
  // The application is looked up again through the process context on every tick.
  application.OnTimer = [] { SkinApplication().PlatformTimerTicked(); };
}
