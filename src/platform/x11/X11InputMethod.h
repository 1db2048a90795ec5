#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

// Typed text through the locale's input method, so that dead keys, compose sequences and
// non-Latin layouts give characters; without one, the key symbol's own character.
class X11InputMethod {
 public:
  explicit X11InputMethod(Display* display);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  // eventMask: the events the window already selects.
  void AddWindow(::Window window, long eventMask);
  void RemoveWindow(::Window window);
  void SetFocus(::Window window, bool focused);
  // The printable characters a key press types.
  std::u32string Lookup(XKeyEvent& key);

 private:
  Display* Display_;
  XIM Method_ = nullptr;
  std::map<::Window, XIC> Contexts_;
};
