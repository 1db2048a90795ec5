/*
 * Lets a second start of the launcher find the first start's window and bring it forward. The
 * first start marks its window with a Latin-1 string property holding the folder name. The second
 * start parses the published decimal id, checks that the window's mark equals the name, then
 * activates the window. Activation is stamped with the start-up id's time, or else with the
 * server's current time taken from a property change. Reading the mark and activating run inside
 * X11ErrorTrap::Succeeds.
 */
#include "platform/x11/X11Instance.h"

#include <X11/Xatom.h>

#include <charconv>
#include <string_view>

#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Hints.h"

namespace {

// The whole text must parse: an empty string, trailing text such as "12a", a sign, or a number
// past unsigned long all give nothing, while "1234" gives 1234.
std::optional<unsigned long> ParseUnsigned(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The window's mark; empty when it has none or is gone.
std::string ReadMark(Display* display, const X11Atoms& atoms, ::Window window) {
  std::string mark;
  X11ErrorTrap::Succeeds(display, [&] {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // At most 16 32-bit units (64 bytes) are read, so a longer mark is cut short and never equals
    // a longer name.
    if (XGetWindowProperty(display, window, atoms._AUTORUN_INSTANCE, 0, 16, False, XA_STRING, &type,
                           &format, &items, &after, &data) == Success &&
        data && format == 8) {
      mark.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data) XFree(data);
  });
  return mark;
}

// The server's time now: the stamp of a property change on a window of our own.
unsigned long ServerTime(Display* display, const X11Atoms& atoms) {
  // The 1x1 InputOnly window is never mapped; it exists only to receive its own PropertyNotify.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const ::Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                       InputOnly, CopyFromParent, CWEventMask, &attributes);
  // A zero-length append still counts as a change, so the server sends a PropertyNotify carrying
  // its current timestamp.
  XChangeProperty(display, probe, atoms._AUTORUN_INSTANCE, XA_STRING, 8, PropModeAppend, nullptr,
                  0);
  XEvent event{};
  // Blocks until that event arrives for the probe window; no other event is taken from the queue.
  XWindowEvent(display, probe, PropertyChangeMask, &event);
  XDestroyWindow(display, probe);
  return event.xproperty.time;
}

bool IsFramed(Display* display, ::Window window) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  // A reparenting window manager puts a top-level window inside its frame, so a parent other than
  // the root means the window was framed; a failed query counts as unframed.
  return parent != root;
}

}  // namespace

void MarkInstanceWindow(Display* display, const X11Atoms& atoms, ::Window window,
                        const std::string& name) {
  XChangeProperty(display, window, atoms._AUTORUN_INSTANCE, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()),
                  static_cast<int>(name.size()));
  // Flushed so that other clients can read the mark without waiting for this process's next
  // request.
  XFlush(display);
}

std::optional<::Window> FindInstanceWindow(Display* display, const X11Atoms& atoms,
                                           const std::string& published, const std::string& name) {
  const std::optional<unsigned long> id = ParseUnsigned(published);
  // Id 0 is None and never names a window.
  if (!id || *id == 0) return std::nullopt;
  const auto window = static_cast<::Window>(*id);
  // An id whose window is gone, or has been reused by another program, reads a different mark and
  // is rejected.
  if (ReadMark(display, atoms, window) != name) return std::nullopt;
  return window;
}

std::optional<unsigned long> StartupTime(const std::string& startupId) {
  // The last "_TIME" counts, and the rest of the id must be all digits: "app_TIME5678" gives 5678,
  // while "app_TIME" or "app_TIME5a" gives nothing.
  const std::size_t at = startupId.rfind("_TIME");
  if (at == std::string::npos) return std::nullopt;
  return ParseUnsigned(std::string_view(startupId).substr(at + 5));
}

void ActivateInstanceWindow(Display* display, const X11Atoms& atoms, ::Window window,
                            const std::string& startupId) {
  const std::optional<unsigned long> started = StartupTime(startupId);
  // Without a start-up time, fetching the server's time costs a round trip and a throwaway window.
  const unsigned long time = started ? *started : ServerTime(display, atoms);
  X11ErrorTrap::Succeeds(display, [&] {
    // A framed window gets a _NET_ACTIVE_WINDOW message with source 1 (an application) and the
    // timestamp, so the window manager applies its own focus policy.
    if (IsFramed(display, window)) {
      SendToRoot(display, window, atoms._NET_ACTIVE_WINDOW, 1, static_cast<long>(time));
    } else {
      XRaiseWindow(display, window);
      XSetInputFocus(display, window, RevertToParent, time);
    }
  });
  // The start-up notification is ended only when there is an id to end.
  if (!startupId.empty()) CompleteStartup(display, atoms, startupId);
  XFlush(display);
}
