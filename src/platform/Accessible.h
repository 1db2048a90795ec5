#pragma once

#include <memory>
#include <string>

#include "base/Geometry.h"

// What a window shows to screen readers, without any system's types: the window's client
// area holds simple children, each with a name, a role, a state and a place. The system's
// adapter (the platform) turns it into the reader's own protocol.

// Client: a window's client area with no role of its own.
enum class AccessibleRole { Client, PushButton, StaticText, Dialog };

struct AccessibleElement {
  AccessibleRole Role = AccessibleRole::PushButton;
  // UTF-8. Name: what the reader says first; description: what it says after.
  std::string Name;
  std::string Description;
  // "Alt+X"; empty when the element has no key of its own.
  std::string Shortcut;
  // The default action's verb ("Press"); empty when it has none.
  std::string DefaultAction;
  bool Focusable = false;
  // Has the window's keyboard focus (whether the window has the system's focus aside).
  bool Focused = false;
  // Under the mouse.
  bool Hot = false;
  // In the window's client pixels.
  TRect Place;
};

// A window's accessible children, numbered 0 .. ChildCount() - 1. Called on the window's
// thread only.
class AccessibleTree {
 public:
  virtual ~AccessibleTree() = default;

  // What the client area itself is; its name is the window's title. Dialog: a box that is
  // read as the system's message boxes are, with a dialog-start event when it opens.
  virtual AccessibleRole Role() const { return AccessibleRole::Client; }
  virtual int ChildCount() const = 0;
  // child lies in 0 .. ChildCount() - 1.
  virtual AccessibleElement Child(int child) const = 0;
  // The child with the keyboard focus; -1 for none.
  virtual int FocusedChild() const = 0;
  // The child at a point of the client area; -1 for none.
  virtual int ChildAt(TPoint client) const = 0;
  // Runs child's default action now; false when it has none or cannot run it. The platform
  // calls it from the event loop, never from inside a reader's call.
  virtual bool DoDefaultAction(int child) = 0;
};

// What the system's accessible objects hold of a window's tree. A reader may keep such an
// object after the window is gone, so the link outlives the tree: the window disconnects it
// when it goes, and from then on Tree() is null.
class AccessibleLink {
 public:
  explicit AccessibleLink(AccessibleTree& tree) : Tree_(&tree) {}
  AccessibleLink(const AccessibleLink&) = delete;
  AccessibleLink& operator=(const AccessibleLink&) = delete;

  AccessibleTree* Tree() const { return Tree_; }
  void Disconnect() { Tree_ = nullptr; }

 private:
  AccessibleTree* Tree_;
};

using AccessibleLinkPtr = std::shared_ptr<AccessibleLink>;
