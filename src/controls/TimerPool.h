#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

// The platform side of the timer service: one periodic timer.
class TSkinPlatformTimer {
 public:
  virtual ~TSkinPlatformTimer() = default;
  // Starts ticking every intervalMs from now, replacing a running timer; false when the
  // platform refuses.
  virtual bool Start(int intervalMs, std::function<void()> onTick) = 0;
  virtual void Stop() = 0;
};

using TSkinTimerEvent = std::function<void()>;
// Called inside the handler of a callback's error: it reports the error being handled.
using TSkinTimerErrorEvent = std::function<void()>;

// Many slow timers on one platform timer: items run on every (Interval / 50)-th base tick.
class TSkinTimerPool {
 public:
  static constexpr int BaseInterval = 50;
  static constexpr int MaxTimers = 250;

  explicit TSkinTimerPool(TSkinPlatformTimer* platform = nullptr) : Platform_(platform) {}
  TSkinTimerPool(const TSkinTimerPool&) = delete;
  TSkinTimerPool& operator=(const TSkinTimerPool&) = delete;
  ~TSkinTimerPool();

  // A new disabled item; 0 when all identifiers are taken. Restarts the platform timer and
  // the tick count, and raises EOutOfResources when the platform refuses its timer.
  std::uint16_t AddTimer();
  // Frees the item; the platform timer stops with the last one.
  void RemoveTimer(std::uint16_t id);
  void SetEnabled(std::uint16_t id, bool enabled);
  // A positive multiple of 50 milliseconds; others are rounded down to one, at least 50.
  void SetInterval(std::uint16_t id, int milliseconds);
  void SetOnTimer(std::uint16_t id, TSkinTimerEvent onTimer);

  int Count() const { return Count_; }
  bool Running() const { return Running_; }
  // Drives the pool from another platform timer; a running one is stopped first.
  void SetPlatform(TSkinPlatformTimer* platform);

  // The platform timer's tick. A tick that arrives while one is handled is skipped.
  void Tick();

  // Where errors of timer callbacks go; without a handler they leave Tick.
  TSkinTimerErrorEvent OnError;

 private:
  struct TItem {
    bool Used = false;
    bool Enabled = false;
    int Ticks = 2;
    TSkinTimerEvent OnTimer;
  };

  TItem* Find(std::uint16_t id);
  void StartPlatformTimer();
  void StopPlatformTimer();
  void RunItem(TItem& item);

  TSkinPlatformTimer* Platform_;
  std::array<TItem, MaxTimers> Items_{};
  int Count_ = 0;
  bool Running_ = false;
  bool InTick_ = false;
  std::uint64_t TickCount_ = 0;
};

// The platform's one periodic timer, whose ticks arrive as timer events through the message
// loop; the loop hands each of them to PlatformTimerTicked of the skin application once
// DriveTimerPoolFrom has pointed the application's OnTimer there.
class TSkinSystemTimer : public TSkinPlatformTimer {
 public:
  bool Start(int intervalMs, std::function<void()> onTick) override;
  void Stop() override;
  void Ticked();

 private:
  std::function<void()> OnTick_;
};

// The library's application-wide services: the shared timer pool, on the platform's timer
// unless another is set. Errors of timer callbacks go to the application's error report.
class TSkinApplication {
 public:
  TSkinApplication();
  TSkinApplication(const TSkinApplication&) = delete;
  TSkinApplication& operator=(const TSkinApplication&) = delete;
  ~TSkinApplication();

  // The platform timer that drives the pool, set at start-up.
  void SetPlatformTimer(std::unique_ptr<TSkinPlatformTimer> timer);
  TSkinTimerPool& TimerPool() { return TimerPool_; }
  // One timer event of the platform's message loop.
  void PlatformTimerTicked();

 private:
  std::unique_ptr<TSkinPlatformTimer> PlatformTimer_;
  TSkinTimerPool TimerPool_;
};

// The instance of the current process context.
TSkinApplication& SkinApplication();

class TApplication;
// Points the application's timer events at the timer pool (replacing its OnTimer).
void DriveTimerPoolFrom(TApplication& application);
