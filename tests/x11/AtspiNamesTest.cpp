/*
 * Checks, without a bus or a display, the helpers that turn the program's accessible elements into
 * AT-SPI terms: role numbers and names, state bit sets built from an element and its window's
 * state, object paths and their parser, and extents in each coordinate system. Two D-Bus text
 * helpers are checked too: one repairs UTF-8 and one judges a bus address. Each test runs a table
 * of cases through the functions. Paths are checked both ways: every object must survive the round
 * trip, and every foreign path must be refused.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/x11/AtspiNames.h"
#include "platform/x11/DBusConnection.h"

using atspi::Object;

TEST(AtspiNames, RolesHaveTheProtocolsNumbersAndNames) {
  struct Case {
    AccessibleRole Role;
    std::uint32_t Number;
    const char* Name;
  };
  // Each case pairs a role with the number RoleOf must return and the name RoleName gives for that
  // number; the streamed Name labels a failing number check.
  const Case cases[] = {
      {AccessibleRole::Client, 23, "frame"},
      {AccessibleRole::PushButton, 43, "push button"},
      {AccessibleRole::StaticText, 29, "label"},
      {AccessibleRole::Dialog, 16, "dialog"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(atspi::RoleOf(c.Role), c.Number) << c.Name;
    EXPECT_STREQ(atspi::RoleName(atspi::RoleOf(c.Role)), c.Name);
  }
  // RoleApplication is already a role number, so RoleName is called on it directly, without
  // RoleOf.
  EXPECT_STREQ(atspi::RoleName(atspi::RoleApplication), "application");
}

TEST(AtspiNames, StatesAreBitsOfTwoWords) {
  AccessibleElement element;
  element.Focusable = true;
  element.Focused = true;
  // Bits 8, 11, 12, 24, 25 and 30 of the first word.
  EXPECT_EQ(atspi::ChildStates(element, {true, true, true}),
            (atspi::StateSet{
                (1u << 8) | (1u << 11) | (1u << 12) | (1u << 24) | (1u << 25) | (1u << 30), 0}));
  struct Case {
    bool Focusable, Focused;
    atspi::WindowState Window;
    bool ExpectFocusable, ExpectFocused;
  };
  const Case cases[] = {
      {true, true, {true, true, true}, true, true},
      // Without the system's focus the window's focused entry is not the focused one.
      {true, true, {true, false, true}, true, false},
      {false, false, {false, false, true}, false, false},
      {true, false, {true, true, true}, true, false},
      // Behind an open notice of its own.
      {true, true, {true, false, false}, true, false},
  };
  // The one element is reused, so both focus flags are set on every round.
  for (const Case& c : cases) {
    element.Focusable = c.Focusable;
    element.Focused = c.Focused;
    // Showing decides both the Showing and Visible bits, and Enabled decides both Enabled and
    // Sensitive, whatever the element's own flags say.
    const atspi::StateSet states = atspi::ChildStates(element, c.Window);
    EXPECT_EQ(atspi::Has(states, atspi::StateFocusable), c.ExpectFocusable);
    // Focused needs the element's own flag and the window's state; the second and fifth cases keep
    // both element flags true and still expect no focus.
    EXPECT_EQ(atspi::Has(states, atspi::StateFocused), c.ExpectFocused);
    EXPECT_EQ(atspi::Has(states, atspi::StateShowing), c.Window.Showing);
    EXPECT_EQ(atspi::Has(states, atspi::StateVisible), c.Window.Showing);
    EXPECT_EQ(atspi::Has(states, atspi::StateEnabled), c.Window.Enabled);
    EXPECT_EQ(atspi::Has(states, atspi::StateSensitive), c.Window.Enabled);
  }
  // WindowStates takes a role rather than an element: a dialog with all three window flags set
  // reports modal and active.
  const atspi::StateSet dialog = atspi::WindowStates(AccessibleRole::Dialog, {true, true, true});
  EXPECT_TRUE(atspi::Has(dialog, atspi::StateModal));
  EXPECT_TRUE(atspi::Has(dialog, atspi::StateActive));
  // This frame keeps the Showing bit but loses Active, Enabled and Modal.
  const atspi::StateSet frame = atspi::WindowStates(AccessibleRole::Client, {true, false, false});
  EXPECT_FALSE(atspi::Has(frame, atspi::StateModal));
  EXPECT_FALSE(atspi::Has(frame, atspi::StateActive));
  EXPECT_FALSE(atspi::Has(frame, atspi::StateEnabled));
  EXPECT_TRUE(atspi::Has(frame, atspi::StateShowing));
}

TEST(AtspiNames, ObjectPathsNameTheApplicationWindowsAndChildren) {
  // The default Object is a case of its own, so it must survive the round trip as well; the window
  // numbers reach the largest 32-bit value.
  const Object objects[] = {
      {},
      {Object::Kind::Window, 4194306, -1},
      {Object::Kind::Child, 4194306, 0},
      {Object::Kind::Child, 1, 65535},
      {Object::Kind::Window, 0xFFFFFFFF, -1},
  };
  for (const Object& object : objects) {
    const std::string path = atspi::PathOf(object);
    // Every path PathOf builds must parse back to an equal Object; the path labels any failure.
    EXPECT_EQ(atspi::ParseObjectPath(path), object) << path;
  }
  // A child's path is its window number and child index, joined by an underscore under the
  // accessible prefix: window 12, child 3 gives 12_3.
  EXPECT_EQ(atspi::PathOf({Object::Kind::Child, 12, 3}), "/org/a11y/atspi/accessible/12_3");
}

TEST(AtspiNames, PathsNotOursNameNothing) {
  // Each path must parse to nullopt. Refused are leading zeros (012, 12_01), a window number of 0,
  // an empty or negative index, a third part, trailing letters, the bare prefix, and 4294967296,
  // one past the largest 32-bit value.
  const char* paths[] = {
      "",
      "/",
      "/org/a11y/atspi/null",
      "/org/a11y/atspi/accessible",
      "/org/a11y/atspi/accessible/",
      "/org/a11y/atspi/accessible/0",
      "/org/a11y/atspi/accessible/0_1",
      "/org/a11y/atspi/accessible/012",
      "/org/a11y/atspi/accessible/12_",
      "/org/a11y/atspi/accessible/12_-1",
      "/org/a11y/atspi/accessible/12_01",
      "/org/a11y/atspi/accessible/12_1_2",
      "/org/a11y/atspi/accessible/12x",
      "/org/a11y/atspi/accessible/4294967296",
      "/org/a11y/atspi/accessible/12_99999999999",
      "/org/a11y/atspi/accessible/root/1",
      "/org/a11y/atspi/cache",
  };
  for (const char* path : paths) EXPECT_EQ(atspi::ParseObjectPath(path), std::nullopt) << path;
}

TEST(AtspiNames, ExtentsInEveryCoordinateSystem) {
  const TRect place{40, 60, 240, 90};
  const TPoint origin{100, 50};
  // Screen coordinates add the origin to both corners: 40+100=140, 60+50=110, 240+100=340,
  // 90+50=140.
  EXPECT_EQ(atspi::ChildExtents(place, origin, atspi::CoordScreen), (TRect{140, 110, 340, 140}));
  // Window and parent coordinates both return the child's client rectangle unchanged.
  EXPECT_EQ(atspi::ChildExtents(place, origin, atspi::CoordWindow), place);
  EXPECT_EQ(atspi::ChildExtents(place, origin, atspi::CoordParent), place);
  // A window's screen extents run from its origin to origin plus size: 100+400=500, 50+300=350. In
  // window coordinates they start at 0,0.
  EXPECT_EQ(atspi::WindowExtents(origin, {400, 300}, atspi::CoordScreen),
            (TRect{100, 50, 500, 350}));
  EXPECT_EQ(atspi::WindowExtents(origin, {400, 300}, atspi::CoordWindow), (TRect{0, 0, 400, 300}));
  // ClientPoint undoes the screen mapping: 145-100=45 and 115-50=65. Window coordinates pass
  // through unchanged.
  EXPECT_EQ(atspi::ClientPoint({145, 115}, origin, atspi::CoordScreen), (TPoint{45, 65}));
  EXPECT_EQ(atspi::ClientPoint({45, 65}, origin, atspi::CoordWindow), (TPoint{45, 65}));
  // A reader's numbers may be anything: no overflow.
  EXPECT_EQ(atspi::ClientPoint({INT_MIN, INT_MAX}, {1, -1}, atspi::CoordScreen),
            (TPoint{INT_MIN, INT_MAX}));
}

TEST(DBusText, OnlyValidUtf8ReachesTheBus) {
  struct Case {
    std::string_view In;
    std::string_view Out;
  };
  // Valid text passes unchanged. In these cases each rejected byte, the embedded zero included,
  // comes out as one copy of the same three-byte replacement sequence, so two bad bytes give two
  // copies.
  const Case cases[] = {
      {"Start", "Start"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},                            // a code page's byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a non-character
      {"ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},                              // cut short
      {std::string_view("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(dbus::ValidUtf8(c.In), c.Out);
}

TEST(DBusText, OnlyLocalSocketsAreJoined) {
  struct Case {
    const char* Address;
    bool Local;
  };
  // A list is local only when every entry is a unix socket. One tcp entry spoils the whole list,
  // unixexec does not count as unix, an empty address is refused, and an empty entry after a
  // trailing semicolon is skipped.
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", true},
      {"unix:abstract=/tmp/dbus-x,guid=1", true},
      {"unix:path=/a;unix:path=/b", true},
      {"", false},
      {"tcp:host=10.0.0.1,port=4000", false},
      {"unix:path=/a;tcp:host=10.0.0.1,port=4000", false},
      {"unixexec:path=/bin/sh", false},
      {"autolaunch:", false},
      {"unix:path=/a;", true},
  };
  for (const Case& c : cases) EXPECT_EQ(dbus::IsLocalAddress(c.Address), c.Local) << c.Address;
}
