/*
 * Tests two X11 single-instance helpers. StartupTime reads the number after the last _TIME marker
 * of a startup id. FindInstanceWindow accepts a published window id only if that window still
 * exists and carries the mark that MarkInstanceWindow set for the same name.
 */
#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros would take.
#include "platform/x11/X11Instance.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x11/X11Errors.h"

namespace {

TEST(X11Instance, TheStartupIdsTimeStampIsItsTimeSuffix) {
  struct Row {
    const char* Id;
    std::optional<unsigned long> Time;
  };
  // The digits must run to the end of the id: an empty suffix or a trailing letter gives nullopt.
  // With two markers the last one wins, so x_TIME1_TIME42 gives 42.
  const Row rows[] = {{"files-1234-host-autorun-0_TIME98765", 98765},
                      {"x_TIME1_TIME42", 42},
                      {"files-1234-host-autorun-0", std::nullopt},
                      {"files_TIME", std::nullopt},
                      {"files_TIME12x", std::nullopt},
                      {"", std::nullopt}};
  for (const Row& row : rows) EXPECT_EQ(StartupTime(row.Id), row.Time) << row.Id;
}

// Only a window that still exists and carries the mark of the same folder is taken; an id
// that is garbage, gone or another program's (or another folder's) is not.
TEST(X11Instance, ThePublishedWindowCountsOnlyWithItsMark) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // Installed before the display opens, since looking up the destroyed window is a request that
  // fails.
  X11ErrorTrap::Install();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  X11Atoms atoms;
  ASSERT_TRUE(atoms.Intern(display));
  const auto newWindow = [display] {
    return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  };
  const ::Window marked = newWindow();
  const ::Window plain = newWindow();
  const ::Window gone = newWindow();
  MarkInstanceWindow(display, atoms, marked, "autorun-00000000000000aa");
  MarkInstanceWindow(display, atoms, gone, "autorun-00000000000000aa");
  XDestroyWindow(display, gone);
  // XSync makes the destroy reach the server before any lookup.
  XSync(display, False);

  const std::string name = "autorun-00000000000000aa";
  // The window is published as its number in decimal text.
  EXPECT_EQ(FindInstanceWindow(display, atoms, std::to_string(marked), name), marked);
  // A window marked for another name is refused.
  EXPECT_EQ(FindInstanceWindow(display, atoms, std::to_string(marked), "autorun-00000000000000bb"),
            std::nullopt);
  // Refused are an unmarked window, a destroyed one, an empty string, zero, non-digits, and the
  // right id followed by a space, so the whole string must be the number.
  for (const std::string& published :
       {std::to_string(plain), std::to_string(gone), std::string(), std::string("0"),
        std::string("12ab"), std::to_string(marked) + " "}) {
    EXPECT_EQ(FindInstanceWindow(display, atoms, published, name), std::nullopt) << published;
  }
  XDestroyWindow(display, marked);
  XDestroyWindow(display, plain);
  XCloseDisplay(display);
}

}  // namespace
