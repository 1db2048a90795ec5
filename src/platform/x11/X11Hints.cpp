/*
 * Writes the window manager properties of the backend's top-level windows and reads back the few
 * the manager writes. Setters turn identity, decorations, size, titles, icon and user time into
 * ICCCM, EWMH and Motif properties. Readers decode frame extents and iconic state through
 * ReadLongs. SendToRoot and CompleteStartup reach the manager and launchers with client messages
 * on the root window. Every function needs an X11Atoms already filled by Intern.
 */
#include "platform/x11/X11Hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/posix/CodePageConversion.h"

namespace {

template <class Value>
void ChangeProperty(Display* display, ::Window window, Atom name, Atom type, int format,
                    const Value* data, std::size_t count) {
  // count is in items of format bits; for format 32 Xlib reads each item from a long, so Value
  // must then be long.
  XChangeProperty(display, window, name, type, format, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data), static_cast<int>(count));
}

// A 32-bit property of up to count items; empty when the window has none.
std::vector<long> ReadLongs(Display* display, ::Window window, Atom name, Atom type, long count) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // count is in 32-bit units; a property of another type comes back with no items, and data in any
  // format but 32 is ignored.
  if (XGetWindowProperty(display, window, name, 0, count, False, type, &actualType, &format, &items,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

// A value of a start-up message: quoted where it holds blanks, quotes or backslashes.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  // Every value gets quotes, and quotes and backslashes inside are escaped: a"b becomes "a\"b".
  for (char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// The text in the ICCCM's STRING encoding (Latin-1, with tab and newline the only controls),
// or nothing when a character lies outside it.
std::optional<std::string> AsLatin1String(const std::string& utf8) {
  std::string latin1;
  for (char32_t c : posix::DecodeText(utf8, CP_UTF8)) {
    // Printable ASCII and U+00A0 to U+00FF have code points equal to their Latin-1 bytes (é,
    // U+00E9, becomes E9); DEL and the C1 controls fail.
    const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    if (!printable && c != U'\t' && c != U'\n') return std::nullopt;
    latin1.push_back(static_cast<char>(static_cast<unsigned char>(c)));
  }
  return latin1;
}

}  // namespace

void SetIdentity(Display* display, const X11Atoms& atoms, ::Window window,
                 const std::string& instance) {
  std::string instanceName = instance.empty() ? "autorun" : instance;
  char className[] = "Autorun";
  XClassHint classHint{instanceName.data(), className};
  XSetClassHint(display, window, &classHint);
  Atom protocols[] = {atoms.WM_DELETE_WINDOW, atoms._NET_WM_PING};
  XSetWMProtocols(display, window, protocols, 2);
  const long pid = getpid();
  ChangeProperty(display, window, atoms._NET_WM_PID, XA_CARDINAL, 32, &pid, 1);
  char host[256] = {};
  // The zeroed buffer's last byte is never written, so the name stays terminated even when cut
  // short.
  if (gethostname(host, sizeof host - 1) == 0) {
    char* list[] = {host};
    XTextProperty property{};
    if (XStringListToTextProperty(list, 1, &property)) {
      XSetWMClientMachine(display, window, &property);
      XFree(property.value);
    }
  }
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, window, &hints);
}

void SetDecorations(Display* display, const X11Atoms& atoms, ::Window window, WindowKind kind) {
  // The five Motif longs are flags, functions, decorations, input mode and status; 1|2 marks
  // functions and decorations as set. A dialog gets neither the minimize function nor its box.
  constexpr long FunctionsAndDecorations = 1 | 2;
  constexpr long Move = 4, Minimize = 8, Close = 32;
  constexpr long Border = 2, Title = 8, Menu = 16, MinimizeBox = 32;
  const bool dialog = kind == WindowKind::Dialog;
  const long hints[5] = {FunctionsAndDecorations, dialog ? Move | Close : Move | Minimize | Close,
                         dialog ? Border | Title | Menu : Border | Title | Menu | MinimizeBox, 0,
                         0};
  ChangeProperty(display, window, atoms._MOTIF_WM_HINTS, atoms._MOTIF_WM_HINTS, 32, hints, 5);
  const Atom type = dialog ? atoms._NET_WM_WINDOW_TYPE_DIALOG : atoms._NET_WM_WINDOW_TYPE_NORMAL;
  ChangeProperty(display, window, atoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, &type, 1);
}

void SetFixedSize(Display* display, ::Window window, TPoint position, TPoint clientSize) {
  XSizeHints hints{};
  // Equal minimum and maximum sizes keep the client area from being resized.
  hints.flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
  hints.x = position.X;
  hints.y = position.Y;
  hints.min_width = hints.max_width = clientSize.X;
  hints.min_height = hints.max_height = clientSize.Y;
  hints.win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, window, &hints);
}

void SetUserTime(Display* display, const X11Atoms& atoms, ::Window window, long time) {
  ChangeProperty(display, window, atoms._NET_WM_USER_TIME, XA_CARDINAL, 32, &time, 1);
}

void SetSkipTaskbar(Display* display, const X11Atoms& atoms, ::Window window) {
  // Replaces the whole state list with skip-taskbar alone, so any state written earlier is lost.
  ChangeProperty(display, window, atoms._NET_WM_STATE, XA_ATOM, 32,
                 &atoms._NET_WM_STATE_SKIP_TASKBAR, 1);
}

void SetTextProperty(Display* display, ::Window window, Atom legacy, Atom utf8Name, Atom utf8Type,
                     const std::string& utf8) {
  // The UTF-8 form is always written; legacy then gets either a STRING copy or Xlib's conversion.
  ChangeProperty(display, window, utf8Name, utf8Type, 8, utf8.data(), utf8.size());
  // Xlib would choose STRING here too, but only after loading its locale tables, which cost
  // a millisecond and hundreds of kilobytes before the first frame.
  if (const std::optional<std::string> latin1 = AsLatin1String(utf8)) {
    ChangeProperty(display, window, legacy, XA_STRING, 8, latin1->data(), latin1->size());
    return;
  }
  std::string copy = utf8;
  char* list[] = {copy.data()};
  XTextProperty property{};
  // A positive result counts unconvertible characters and still sets the property; a negative one
  // sets nothing.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= 0) {
    XSetTextProperty(display, window, &property, legacy);
    XFree(property.value);
  }
}

// Items of a 32-bit property are longs on the client side, whatever their size.
void SetIconProperty(Display* display, const X11Atoms& atoms, ::Window window,
                     const IconPixels& icon) {
  if (icon.Empty()) {
    XDeleteProperty(display, window, atoms._NET_WM_ICON);
    return;
  }
  // Width, height, then one item per pixel: pixels + 2 items, 4098 for a 64 by 64 icon. An icon
  // over the size limit is skipped, and any icon set earlier stays.
  const std::size_t pixels = static_cast<std::size_t>(icon.Width) * icon.Height;
  const std::size_t limit = static_cast<std::size_t>(XExtendedMaxRequestSize(display)) - 64;
  if (pixels + 2 > (limit > 0 ? limit : static_cast<std::size_t>(XMaxRequestSize(display)) - 64))
    return;
  std::vector<long> data;
  data.reserve(pixels + 2);
  data.push_back(icon.Width);
  data.push_back(icon.Height);
  for (std::uint32_t argb : icon.Argb) data.push_back(static_cast<long>(argb));
  ChangeProperty(display, window, atoms._NET_WM_ICON, XA_CARDINAL, 32, data.data(), data.size());
}

std::optional<FrameExtents> ReadFrameExtents(Display* display, const X11Atoms& atoms,
                                             ::Window window) {
  const std::vector<long> values =
      ReadLongs(display, window, atoms._NET_FRAME_EXTENTS, XA_CARDINAL, 4);
  if (values.size() != 4) return std::nullopt;
  // Any client can set the property: a side beyond X's coordinates is no frame.
  constexpr long MaxFrame = 32767;
  for (long value : values) {
    if (value < 0 || value > MaxFrame) return std::nullopt;
  }
  // Opposite sides must fit together too: left 20000 and right 20000 each pass, but their sum is
  // refused.
  if (values[0] + values[1] > MaxFrame || values[2] + values[3] > MaxFrame) return std::nullopt;
  // The property's order is left, right, top, bottom; FrameExtents gets them as left, top, right,
  // bottom.
  return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[2]),
                      static_cast<int>(values[1]), static_cast<int>(values[3])};
}

bool ReadIconic(Display* display, const X11Atoms& atoms, ::Window window) {
  const std::vector<long> values = ReadLongs(display, window, atoms.WM_STATE, atoms.WM_STATE, 2);
  // The first item of WM_STATE is the state; a window without WM_STATE counts as not iconic.
  return !values.empty() && values[0] == IconicState;
}

void SendToRoot(Display* display, ::Window window, Atom type, long a, long b, long c, long d) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  event.xclient.data.l[2] = c;
  event.xclient.data.l[3] = d;
  // Sent to the root with both substructure masks, as the manager expects requests about window;
  // data.l[4] stays zero.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The message travels in pieces of 20 bytes, the first of one type and the rest of another,
// ending with its terminating zero byte.
void CompleteStartup(Display* display, const X11Atoms& atoms, const std::string& id) {
  const std::string message = "remove: ID=" + Quoted(id);
  // The length includes the terminating zero: an ID of x gives remove: ID="x", 14 characters, so
  // 15 bytes in one BEGIN event; 34 bytes would take a BEGIN piece of 20 and a second piece of 14.
  const std::size_t length = message.size() + 1;
  ::Window root = DefaultRootWindow(display);
  for (std::size_t offset = 0; offset < length; offset += 20) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type =
        offset == 0 ? atoms._NET_STARTUP_INFO_BEGIN : atoms._NET_STARTUP_INFO;
    event.xclient.format = 8;
    // A last piece shorter than 20 bytes leaves the rest of data.b zero from the value-initialized
    // event.
    std::memcpy(event.xclient.data.b, message.c_str() + offset,
                std::min<std::size_t>(20, length - offset));
    XSendEvent(display, root, False, PropertyChangeMask, &event);
  }
}
