/*
 * Keeps one input context per window on the display's input method, which is opened once when the
 * object is built, and turns key presses into typed characters through it. AddWindow creates a
 * context and widens the window's event selection to what the method filters; SetFocus and
 * RemoveWindow act on that context. Lookup reads UTF-8 from the context and keeps only printable
 * characters. A window without a context, which includes every window when the method failed to
 * open, falls back to the key symbol's own character.
 */
#include "platform/x11/X11InputMethod.h"

#include <X11/Xutil.h>

#include <vector>

#include "platform/CodePage.h"
#include "platform/posix/CodePageConversion.h"
#include "platform/x11/X11Keys.h"

namespace {

// Drops C0 controls below 0x20, DEL and the C1 range 0x80 to 0x9F, so control characters the
// method returns add nothing.
bool Printable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

}  // namespace

X11InputMethod::X11InputMethod(Display* display) : Display_(display) {
  Method_ = XOpenIM(display, nullptr, nullptr, nullptr);
}

X11InputMethod::~X11InputMethod() {
  for (auto& [window, context] : Contexts_) XDestroyIC(context);
  if (Method_) XCloseIM(Method_);
}

void X11InputMethod::AddWindow(::Window window, long eventMask) {
  if (!Method_ || Contexts_.count(window)) return;
  XIC context = XCreateIC(Method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                          XNClientWindow, window, XNFocusWindow, window, nullptr);
  if (!context) return;
  long mask = 0;
  // XGetICValues returns NULL on success; only then, and only when the window lacks some event the
  // method filters, is the selection widened.
  if (!XGetICValues(context, XNFilterEvents, &mask, nullptr) && (eventMask & mask) != mask)
    XSelectInput(Display_, window, eventMask | mask);
  Contexts_[window] = context;
}

void X11InputMethod::RemoveWindow(::Window window) {
  auto found = Contexts_.find(window);
  if (found == Contexts_.end()) return;
  XDestroyIC(found->second);
  Contexts_.erase(found);
}

void X11InputMethod::SetFocus(::Window window, bool focused) {
  auto found = Contexts_.find(window);
  if (found == Contexts_.end()) return;
  if (focused) {
    XSetICFocus(found->second);
  } else {
    XUnsetICFocus(found->second);
  }
}

std::u32string X11InputMethod::Lookup(XKeyEvent& key) {
  std::u32string typed;
  auto found = Contexts_.find(key.window);
  if (found == Contexts_.end()) return TypedWithoutMethod(key);
  std::vector<char> text(64);
  Status status = 0;
  KeySym symbol = NoSymbol;
  int length = Xutf8LookupString(found->second, &key, text.data(), static_cast<int>(text.size()),
                                 &symbol, &status);
  // A 64-byte buffer that is too small is reported as XBufferOverflow along with the needed
  // length, so the second call with length + 1 bytes gets the whole text.
  if (status == XBufferOverflow) {
    text.resize(static_cast<std::size_t>(length) + 1);
    length = Xutf8LookupString(found->second, &key, text.data(), static_cast<int>(text.size()),
                               &symbol, &status);
  }
  // Statuses without characters, such as XLookupKeySym or XLookupNone, give an empty result.
  if (status != XLookupChars && status != XLookupBoth) return typed;
  for (char32_t c : posix::DecodeText(std::string_view(text.data(), length), CP_UTF8)) {
    if (Printable(c)) typed.push_back(c);
  }
  return typed;
}
