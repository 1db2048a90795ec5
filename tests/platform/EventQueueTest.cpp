/*
 * Checks EventQueue through its public calls. Push keeps arrival order, and PushOnce queues a tick
 * or file change only when none of that type is waiting. DropWindow and DropAll remove waiting
 * events, and a termination request is taken at most once however often it is noted. Each table
 * case runs its steps on a fresh queue, then drains it and compares everything taken with the
 * expected list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/EventQueue.h"

namespace {

using Taken = std::pair<EventType, WindowId>;

// Takes until Take returns false, keeping each event's type and window in order.
std::vector<Taken> Drain(EventQueue& queue) {
  std::vector<Taken> taken;
  Event event;
  while (queue.Take(event)) taken.emplace_back(event.Type, event.Window);
  return taken;
}

struct QueueCase {
  const char* Name;
  // Cases that take an event mid-way capture the test's taken vector by reference, so their steps
  // can record into it.
  std::function<void(EventQueue&)> Steps;
  std::vector<Taken> Expected;  // everything taken during and after the steps, in order
};

// Takes one event in the middle of a case, as the loop would.
void TakeOne(EventQueue& queue, std::vector<Taken>& taken) {
  Event event;
  // Takes at most one event; on an empty queue nothing is recorded.
  if (queue.Take(event)) taken.emplace_back(event.Type, event.Window);
}

}  // namespace

TEST(EventQueueTest, KeepsOrderAndQueuesTicksAndFileChangesOnce) {
  std::vector<Taken> taken;
  const QueueCase cases[] = {
      {"a waiting tick is not queued again",
       [](EventQueue& q) {
         q.PushOnce(EventType::Timer);
         q.Push(EventType::Paint, 1);
         // The tick from the first PushOnce is still waiting, so this one is dropped even with a
         // paint between them.
         q.PushOnce(EventType::Timer);
       },
       {{EventType::Timer, NoWindow}, {EventType::Paint, 1}}},
      {"a taken tick may come again",
       [&](EventQueue& q) {
         q.PushOnce(EventType::Timer);
         TakeOne(q, taken);
         // TakeOne has removed the tick, so this PushOnce finds none waiting and queues a second.
         q.PushOnce(EventType::Timer);
       },
       {{EventType::Timer, NoWindow}, {EventType::Timer, NoWindow}}},
      {"a waiting file change is not queued again, nor does it hold back a tick",
       [](EventQueue& q) {
         q.PushOnce(EventType::FileChange);
         q.PushOnce(EventType::FileChange);
         // PushOnce compares per type: the waiting file change does not stop the tick.
         q.PushOnce(EventType::Timer);
       },
       {{EventType::FileChange, NoWindow}, {EventType::Timer, NoWindow}}},
      {"a destroyed window's events go, the others keep their order",
       [](EventQueue& q) {
         q.Push(EventType::Paint, 1);
         q.Push(EventType::Quit);
         q.Push(EventType::Close, 2);
         q.Push(EventType::KeyDown, 1);
         // Only window 1's paint and key go; Quit, pushed without a window, stays, as its NoWindow
         // expectation shows.
         q.DropWindow(1);
       },
       {{EventType::Quit, NoWindow}, {EventType::Close, 2}}},
      {"stopped ticks go, and the next one is queued",
       [](EventQueue& q) {
         q.PushOnce(EventType::Timer);
         q.Push(EventType::Quit);
         // The waiting tick is removed, so the next PushOnce queues a fresh one behind Quit.
         q.DropAll(EventType::Timer);
         q.PushOnce(EventType::Timer);
       },
       {{EventType::Quit, NoWindow}, {EventType::Timer, NoWindow}}},
  };
  for (const QueueCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EventQueue queue;
    // Cleared each case because the second case's steps append to it before the drain.
    taken.clear();
    c.Steps(queue);
    for (const Taken& t : Drain(queue)) taken.push_back(t);
    EXPECT_EQ(taken, c.Expected);
    EXPECT_TRUE(queue.Empty());
  }
}

TEST(EventQueueTest, ATerminationRequestIsTakenOnce) {
  EventQueue queue;
  EXPECT_FALSE(queue.TakeTerminationRequest());
  queue.NoteTerminationRequest();
  // A second note before any take still yields a single true.
  queue.NoteTerminationRequest();
  EXPECT_TRUE(queue.TakeTerminationRequest());
  EXPECT_FALSE(queue.TakeTerminationRequest());
}
