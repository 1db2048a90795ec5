#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "platform/x11/X11Hints.h"

namespace {

struct TPropertyText {
  Atom Encoding = None;
  std::string Bytes;
};

TPropertyText ReadTextProperty(Display* display, ::Window window, Atom name) {
  XTextProperty property{};
  TPropertyText text;
  if (XGetTextProperty(display, window, &property, name) && property.value) {
    text.Encoding = property.encoding;
    text.Bytes.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return text;
}

}  // namespace

// A title in Latin-1 goes to the legacy property as STRING, byte for byte; anything else
// leaves the choice of encoding to Xlib. The UTF-8 property always holds the text as given.
TEST(X11Hints, LegacyTitleIsLatin1StringWhereTheTextAllows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const ::Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  struct TCase {
    std::string Utf8;
    bool AsString;
    std::string Latin1;
  };
  const TCase cases[] = {
      {"Demo Menu", true, "Demo Menu"},
      {"Caf\xC3\xA9 \xC2\xBD", true, "Caf\xE9 \xBD"},
      {"tab\tand\nline", true, "tab\tand\nline"},
      {"", true, ""},
      {"\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E", false, ""},  // Cyrillic
      {"euro \xE2\x82\xAC", false, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Utf8);
    SetTextProperty(display, window, XA_WM_NAME, netName, utf8, c.Utf8);
    const TPropertyText legacy = ReadTextProperty(display, window, XA_WM_NAME);
    EXPECT_NE(legacy.Encoding, static_cast<Atom>(None));
    EXPECT_EQ(legacy.Encoding == XA_STRING, c.AsString);
    if (c.AsString) {
      EXPECT_EQ(legacy.Bytes, c.Latin1);
    }
    const TPropertyText modern = ReadTextProperty(display, window, netName);
    EXPECT_EQ(modern.Encoding, utf8);
    EXPECT_EQ(modern.Bytes, c.Utf8);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}
