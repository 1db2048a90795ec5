/*
 * Tests TSkinTimerPool, which runs many timed items off one platform timer. TManualTimer stands in
 * for that timer and calls the pool's tick callback only when a test calls Tick, so tick counts
 * are exact. The tests cover how often items run relative to the base tick, hand-out of ids 1 to
 * 250 with reuse, stopping the timer with the last item, and a refused start. They also cover
 * removal and re-entry from inside a callback, and error routing. The last test uses a headless
 * platform to show that timer events reach the pool only once DriveTimerPoolFrom connects the
 * application.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Application.h"
#include "base/Exception.h"
#include "controls/TimerPool.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"

namespace {

// A platform timer ticked by hand.
class TManualTimer : public TSkinPlatformTimer {
 public:
  // Refuse makes Start fail; the counters and the stored interval let tests see what the pool
  // asked of the timer.
  bool Refuse = false;
  int Starts = 0;
  int Stops = 0;
  int Interval = 0;
  std::function<void()> OnTick;

  bool Start(int intervalMs, std::function<void()> onTick) override {
    if (Refuse) return false;
    ++Starts;
    Interval = intervalMs;
    OnTick = std::move(onTick);
    return true;
  }
  void Stop() override {
    ++Stops;
    // Clearing OnTick makes any Tick after Stop do nothing.
    OnTick = nullptr;
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      // The callback runs synchronously, so a callback that calls Tick re-enters the pool within
      // the same tick.
      if (OnTick) OnTick();
    }
  }
};

std::uint16_t AddItem(TSkinTimerPool& pool, int interval, std::function<void()> callback) {
  std::uint16_t id = pool.AddTimer();
  pool.SetInterval(id, interval);
  pool.SetOnTimer(id, std::move(callback));
  pool.SetEnabled(id, true);
  return id;
}

}  // namespace

TEST(TimerPool, ItemsRunOnEveryNthBaseTick) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int fast = 0;
  int slow = 0;
  AddItem(pool, 150, [&] { ++slow; });
  AddItem(pool, 50, [&] { ++fast; });
  // The base tick takes the smaller interval, 50; the 150 item runs every third tick, twice in
  // six.
  EXPECT_EQ(timer.Interval, 50);
  timer.Tick(6);
  EXPECT_EQ(fast, 6);
  EXPECT_EQ(slow, 2);
}

TEST(TimerPool, AddingRestartsTheTickCount) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int hover = 0;
  AddItem(pool, 100, [&] { ++hover; });
  timer.Tick();
  AddItem(pool, 1000, [] {});
  // Each AddTimer restarts the platform timer, which resets the pool's tick count.
  EXPECT_EQ(timer.Starts, 2);
  timer.Tick();
  EXPECT_EQ(hover, 0);  // the first item's second tick was counted afresh
  timer.Tick();
  EXPECT_EQ(hover, 1);
}

TEST(TimerPool, DisabledItemsDoNotRun) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int runs = 0;
  std::uint16_t id = AddItem(pool, 50, [&] { ++runs; });
  pool.SetEnabled(id, false);
  timer.Tick(3);
  EXPECT_EQ(runs, 0);
}

TEST(TimerPool, ThePlatformTimerStopsWithTheLastItem) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  std::uint16_t a = pool.AddTimer();
  std::uint16_t b = pool.AddTimer();
  EXPECT_NE(a, b);
  pool.RemoveTimer(a);
  EXPECT_TRUE(pool.Running());
  EXPECT_EQ(timer.Stops, 0);
  pool.RemoveTimer(b);
  EXPECT_FALSE(pool.Running());
  EXPECT_EQ(timer.Stops, 1);
  // Removing an id that is already gone neither fails nor stops the timer again.
  pool.RemoveTimer(b);  // gone already
  EXPECT_EQ(timer.Stops, 1);
}

TEST(TimerPool, At250ItemsNoIdentifierIsLeft) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  // Ids are handed out 1 to 250 in order; 0 means none is left, and a freed id, 17 here, is handed
  // out next.
  for (int i = 1; i <= 250; ++i) ASSERT_EQ(pool.AddTimer(), i);
  EXPECT_EQ(pool.AddTimer(), 0);
  pool.RemoveTimer(17);
  EXPECT_EQ(pool.AddTimer(), 17);
}

TEST(TimerPool, ARefusedPlatformTimerIsOutOfResources) {
  TManualTimer timer;
  timer.Refuse = true;
  TSkinTimerPool pool(&timer);
  try {
    pool.AddTimer();
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "Not enough timers available");
  }
  // A refused start leaves no item behind, and once the timer accepts again the first id is still
  // 1.
  EXPECT_EQ(pool.Count(), 0);
  timer.Refuse = false;
  EXPECT_EQ(pool.AddTimer(), 1);
}

TEST(TimerPool, ACallbackMayRemoveItsOwnItem) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int runs = 0;
  std::uint16_t id = 0;
  // id is captured by reference and assigned before any tick, so the callback removes its own
  // item; with no item left, the pool stops running.
  id = AddItem(pool, 50, [&] {
    ++runs;
    pool.RemoveTimer(id);
  });
  timer.Tick(3);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(pool.Running());
}

TEST(TimerPool, ATickInsideATickIsSkipped) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int runs = 0;
  AddItem(pool, 50, [&] {
    ++runs;
    timer.Tick();  // a modal loop inside the callback lets the next tick through
  });
  timer.Tick();
  // The nested Tick is ignored by the pool, so the callback runs once.
  EXPECT_EQ(runs, 1);
}

TEST(TimerPool, CallbackErrorsGoToTheErrorHandlerAndTheOthersStillRun) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  std::vector<std::string> reported;
  pool.OnError = [&] {
    try {
      // OnError is called while the exception is in flight, so a bare throw rethrows it for
      // inspection.
      throw;
    } catch (const std::exception& error) {
      reported.push_back(error.what());
    }
  };
  int others = 0;
  AddItem(pool, 50, [] { throw EOutOfResources("boom"); });
  AddItem(pool, 50, [&] { ++others; });
  timer.Tick(2);
  // Each of the two ticks reports the first item's error and still runs the second item.
  EXPECT_EQ(reported, (std::vector<std::string>{"boom", "boom"}));
  EXPECT_EQ(others, 2);
}

TEST(TimerPool, WithoutAnErrorHandlerTheErrorLeavesTheTick) {
  TManualTimer timer;
  TSkinTimerPool pool(&timer);
  int runs = 0;
  AddItem(pool, 50, [&] {
    ++runs;
    throw std::runtime_error("boom");
  });
  // With no OnError the exception leaves Tick.
  EXPECT_THROW(timer.Tick(), std::runtime_error);
  EXPECT_THROW(timer.Tick(), std::runtime_error);  // the next tick is not taken for re-entry
  EXPECT_EQ(runs, 2);
}

// The platform's timer events reach the pool only through the application's OnTimer, and
// only where the program points it there: a pool starting its timer leaves it alone.
TEST(SkinApplication, TimerEventsReachThePoolOnceTheApplicationIsPointedThere) {
  HeadlessPlatform machine;
  ScopedProcess process(machine);
  TApplication application;
  int runs = 0;
  AddItem(SkinApplication().TimerPool(), 50, [&] { ++runs; });
  // Adding a running item to the application's pool does not set application.OnTimer.
  EXPECT_FALSE(application.OnTimer);

  const auto tickFor = [&](std::uint64_t ms) {
    machine.AdvanceClock(ms);
    application.ProcessMessages();
  };
  tickFor(100);
  EXPECT_EQ(runs, 0);
  // Once OnTimer points at the pool, 100 ms of clock time runs the 50 ms item.
  DriveTimerPoolFrom(application);
  tickFor(100);
  EXPECT_GT(runs, 0);
}
