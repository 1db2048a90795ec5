/*
 * Drives HeadlessPlatform directly and checks the state it records and the events it queues. It
 * covers window geometry, presented pixels, mouse routing and capture, keys, the virtual-clock
 * timer, script steps, file watching, error boxes, monitors and shell requests. Each test gets a
 * fresh platform from the fixture, and ShownWindow drains its setup events, so later drains see
 * only what the test caused.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/HeadlessPlatform.h"

namespace {

// The loop ends only because PeekEvent removes what it returns; the tests rely on a drain leaving
// the queue empty.
std::vector<Event> Drain(Platform& platform) {
  std::vector<Event> events;
  Event event;
  while (platform.PeekEvent(event)) events.push_back(event);
  return events;
}

std::vector<EventType> Types(const std::vector<Event>& events) {
  std::vector<EventType> types;
  for (const Event& e : events) types.push_back(e.Type);
  return types;
}

class HeadlessTest : public ::testing::Test {
 protected:
  // A shown 200 by 100 window at (100, 50) with a 4-pixel frame and a 20-pixel title bar.
  WindowId ShownWindow() {
    // With this first frame, the client of a 200 by 100 window is 200-4-4=192 wide and 100-24-4=72
    // high. Its top-left sits at (100+4, 50+24) = (104, 74).
    platform.SetDefaultFrame({4, 24, 4, 4}, {3, 22, 3, 3});
    const WindowId window = platform.NewWindow(WindowKind::Normal);
    platform.SetBounds(window, Bounds(100, 50, 200, 100));
    platform.Show(window, ShowCommand::Show);
    // Discards the events that setting bounds and showing produce.
    Drain(platform);
    return window;
  }

  HeadlessPlatform platform;
};

}  // namespace

TEST_F(HeadlessTest, WindowsRecordWhatIsAskedOfThem) {
  const WindowId window = ShownWindow();
  platform.SetCaption(window, "Demo");
  const auto& state = platform.State(window);
  EXPECT_EQ(state.Caption, "Demo");
  EXPECT_TRUE(state.Visible);
  EXPECT_EQ(platform.ActiveWindow(), window);
  EXPECT_EQ(ClientSize(platform, window), (TPoint{192, 72}));
  EXPECT_EQ(ClientToScreen(platform, window, {0, 0}), (TPoint{104, 74}));
  platform.Show(window, ShowCommand::Minimize);
  EXPECT_TRUE(platform.IsMinimized(window));
  // Minimizing deactivates. Restoring reactivates the window and asks for a paint, as the drained
  // list below shows.
  EXPECT_EQ(platform.ActiveWindow(), NoWindow);
  platform.Show(window, ShowCommand::Restore);
  EXPECT_FALSE(platform.IsMinimized(window));
  EXPECT_EQ(Types(Drain(platform)),
            (std::vector<EventType>{EventType::Minimize, EventType::Deactivate, EventType::Restore,
                                    EventType::Activate, EventType::Paint}));
}

TEST_F(HeadlessTest, ShowingAWindowAsksForAPaintAndResizingReportsTheClientSize) {
  const WindowId window = platform.NewWindow(WindowKind::Dialog);
  // No frame is set here, so the client fills the bounds: the Resize reports 50 by 40 and the
  // paint covers all of it.
  platform.SetBounds(window, {0, 0, 50, 40});
  platform.Show(window, ShowCommand::Show);
  const auto events = Drain(platform);
  ASSERT_EQ(Types(events),
            (std::vector<EventType>{EventType::Resize, EventType::Activate, EventType::Paint}));
  EXPECT_EQ(events[0].Size, (TPoint{50, 40}));
  EXPECT_EQ(events[2].Area, (TRect{0, 0, 50, 40}));
}

TEST_F(HeadlessTest, PresentCopiesOnlyTheDirtyRectangles) {
  const WindowId window = ShownWindow();
  std::vector<std::uint32_t> pixels(192 * 72, 0xABCDEF);
  // The right and bottom edges are exclusive, so only (10,10) and (11,10) are copied and (12,10)
  // stays 0.
  const TRect dirty[] = {{10, 10, 12, 11}};
  platform.Present(window, {pixels.data(), 192, 72, 192}, dirty);
  EXPECT_EQ(platform.Pixel(window, 10, 10), 0xABCDEFu);
  EXPECT_EQ(platform.Pixel(window, 11, 10), 0xABCDEFu);
  EXPECT_EQ(platform.Pixel(window, 12, 10), 0u);
  EXPECT_EQ(platform.State(window).PresentCount, 1);
  // x 192 is one past the last client column, so the read throws.
  EXPECT_THROW(platform.Pixel(window, 192, 0), std::out_of_range);
}

TEST_F(HeadlessTest, MouseGoesToTheClientUnderTheCursorInClientCoordinates) {
  const WindowId window = ShownWindow();
  // Screen (110,80) is client (110-104, 80-74) = (6,6). A click queues move, down and up.
  platform.Click({110, 80});
  const auto events = Drain(platform);
  ASSERT_EQ(Types(events), (std::vector<EventType>{EventType::MouseMove, EventType::MouseDown,
                                                   EventType::MouseUp}));
  EXPECT_EQ(events[1].Window, window);
  EXPECT_EQ(events[1].Position, (TPoint{6, 6}));
  EXPECT_EQ(platform.CursorPos(), (TPoint{110, 80}));
  // Over the title bar, or beside the window: no client event.
  platform.MoveMouse({110, 60});
  platform.MoveMouse({10, 10});
  EXPECT_TRUE(Drain(platform).empty());
  EXPECT_EQ(platform.WindowAt({110, 60}), window);
  EXPECT_EQ(platform.WindowAt({10, 10}), NoWindow);
}

TEST_F(HeadlessTest, CaptureTakesEveryMouseEvent) {
  const WindowId window = ShownWindow();
  // While captured, even a move to (0,0) outside the window goes to it, at client (0-104, 0-74).
  platform.SetCapture(window);
  platform.MoveMouse({0, 0});
  platform.ReleaseMouse();
  const auto events = Drain(platform);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].Window, window);
  EXPECT_EQ(events[1].Position, (TPoint{-104, -74}));
  platform.ReleaseCapture();
  EXPECT_EQ(platform.CaptureWindow(), NoWindow);
}

TEST_F(HeadlessTest, DisabledWindowsGetNoInput) {
  const WindowId window = ShownWindow();
  // While input is disabled, the click and key press queue nothing.
  platform.EnableInput(window, false);
  platform.Click({110, 80});
  platform.PressKey(Keys::VK_RETURN);
  EXPECT_TRUE(Drain(platform).empty());
  platform.EnableInput(window, true);
  // Key 'S' with text U's' and Alt gives KeyDown, a Char carrying "s" with the Alt state, and
  // KeyUp.
  platform.PressKey('S', U's', ssAlt);
  const auto events = Drain(platform);
  ASSERT_EQ(Types(events),
            (std::vector<EventType>{EventType::KeyDown, EventType::Char, EventType::KeyUp}));
  EXPECT_EQ(events[1].Text, "s");
  EXPECT_EQ(events[1].Shift, ssAlt);
}

TEST_F(HeadlessTest, APressActivatesTheWindowUnderIt) {
  const WindowId first = ShownWindow();
  const WindowId second = platform.NewWindow(WindowKind::Dialog);
  platform.SetBounds(second, {400, 400, 500, 500});
  platform.Show(second, ShowCommand::Show);
  EXPECT_EQ(platform.ActiveWindow(), second);
  // Showing the second window made it active; a press inside the first window activates that one.
  platform.Click({110, 80});
  EXPECT_EQ(platform.ActiveWindow(), first);
}

TEST_F(HeadlessTest, TimerTicksWithTheVirtualClockAndPendingTicksCoalesce) {
  EXPECT_TRUE(platform.StartTimer(50));
  platform.AdvanceClock(49);
  EXPECT_TRUE(Drain(platform).empty());
  platform.AdvanceClock(1);
  EXPECT_EQ(Types(Drain(platform)), (std::vector<EventType>{EventType::Timer}));
  // Ten periods pass, yet one tick is drained because waiting ticks coalesce. The clock is then
  // 49+1+500 = 550.
  platform.AdvanceClock(500);
  EXPECT_EQ(Types(Drain(platform)), (std::vector<EventType>{EventType::Timer}));
  EXPECT_EQ(platform.TickCount(), 550u);
  // Restarting restarts the period.
  platform.AdvanceClock(30);
  platform.StartTimer(50);
  platform.AdvanceClock(30);
  EXPECT_TRUE(Drain(platform).empty());
  // At 630, one period has passed since the restart at 580. After StopTimer nothing is left to
  // drain.
  platform.AdvanceClock(20);
  platform.StopTimer();
  EXPECT_TRUE(Drain(platform).empty());
  // A zero period is refused.
  EXPECT_FALSE(platform.StartTimer(0));
}

TEST_F(HeadlessTest, WaitRunsScriptStepsUntilSomethingArrives) {
  int steps = 0;
  platform.AddScript([&](HeadlessPlatform&) { ++steps; });
  platform.AddScript([&](HeadlessPlatform& p) {
    ++steps;
    p.PostQuit();
  });
  // WaitEvent runs script steps in order until something is queued. The first step queues nothing;
  // the second posts Quit.
  platform.WaitEvent();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Types(Drain(platform)), (std::vector<EventType>{EventType::Quit}));
  // With the script used up and the queue empty, WaitEvent throws instead of blocking.
  EXPECT_THROW(platform.WaitEvent(), std::logic_error);
}

// A reported change reaches the queue only while files are watched, and once while it waits.
TEST_F(HeadlessTest, AFileChangeIsQueuedOnceAndOnlyWhileWatching) {
  // Nothing is watched yet, so the report is dropped.
  platform.ReportFileChange();
  EXPECT_TRUE(Drain(platform).empty());
  ASSERT_TRUE(platform.WatchFiles({"/disc/menu.sfa"}));
  platform.ReportFileChange();
  // A second report while the first waits adds nothing.
  platform.ReportFileChange();
  EXPECT_EQ(Types(Drain(platform)), (std::vector<EventType>{EventType::FileChange}));
  platform.ReportFileChange();
  EXPECT_EQ(Types(Drain(platform)), (std::vector<EventType>{EventType::FileChange}));
  // An empty list ends watching.
  ASSERT_TRUE(platform.WatchFiles({}));
  platform.ReportFileChange();
  EXPECT_TRUE(Drain(platform).empty());
}

TEST_F(HeadlessTest, DestroyingAWindowDropsItsEventsAndCapture) {
  const WindowId window = ShownWindow();
  platform.SetCapture(window);
  platform.RequestClose(window);
  // Destroying the window removes its queued close request and clears both capture and activation.
  platform.DestroyWindow(window);
  EXPECT_TRUE(Drain(platform).empty());
  EXPECT_EQ(platform.CaptureWindow(), NoWindow);
  EXPECT_EQ(platform.ActiveWindow(), NoWindow);
}

TEST_F(HeadlessTest, ErrorBoxesAreRecordedWhileOpen) {
  std::string seen;
  // The handler sees the box's text as it is shown, and ErrorBoxes keeps the box as well.
  platform.SetErrorBoxHandler([&](const HeadlessPlatform::ErrorBox& box) { seen = box.Text; });
  platform.ShowErrorBox(NoWindow, "Autorun", "Cannot open file x.");
  EXPECT_EQ(seen, "Cannot open file x.");
  ASSERT_EQ(platform.ErrorBoxes().size(), 1u);
  EXPECT_EQ(platform.ErrorBoxes()[0].Caption, "Autorun");
}

TEST_F(HeadlessTest, ScriptedScreen) {
  platform.SetMonitors({{0, 0, 800, 600}, {800, 0, 1824, 768}});
  platform.SetPixelsPerInch(120);
  // Screen bounds are those of the first monitor given.
  EXPECT_EQ(platform.ScreenBounds(), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(platform.PixelsPerInch(), 120);
  EXPECT_EQ(platform.Monitors().size(), 2u);
}

TEST_F(HeadlessTest, ShellRequestsAreRecordedAndNothingRuns) {
  // Both calls only record the request and report true; the path need not exist and nothing is
  // run.
  EXPECT_TRUE(platform.Host().SetCurrentDir("/no/such/dir/"));
  EXPECT_TRUE(platform.Host().ShellOpen("/no/such/dir/run.sh", "-x \"a b\"", "/no/such/dir/"));
  EXPECT_EQ(platform.CurrentDirRequests(), std::vector<std::string>{"/no/such/dir/"});
  ASSERT_EQ(platform.ShellRequests().size(), 1u);
  EXPECT_EQ(platform.ShellRequests()[0],
            (HeadlessPlatform::ShellRequest{"/no/such/dir/run.sh", "-x \"a b\"", "/no/such/dir/"}));
}
