#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "platform/Accessible.h"
#include "platform/Platform.h"
#include "platform/x11/AtspiNames.h"
#include "platform/x11/DBusConnection.h"

// What the bridge asks of the window system.
class AtspiHost {
 public:
  struct WindowView {
    std::string Caption;  // UTF-8
    TPoint Origin;        // the client area's corner on the screen
    TPoint Size;          // the client area's
    atspi::WindowState State;
    AccessibleTree* Tree = nullptr;  // null once the window is going
  };

  virtual ~AtspiHost() = default;
  // The windows a reader sees, in the order they were made.
  virtual std::vector<WindowId> AccessibleWindows() const = 0;
  virtual std::optional<WindowView> ViewOf(WindowId window) const = 0;
  // Queues an AccessibleAction event for window's child.
  virtual void RequestAction(WindowId window, int child) = 0;
};

// Speaks the desktop's accessibility protocol for the windows' accessible trees. It asks the
// session bus, once the first frame is on the screen, whether accessibility is on and where
// its bus is, then joins that bus and registers. Every step is an asynchronous call driven
// from the event loop: a missing, slow or silent bus leaves the menu as it is, and nothing is
// printed. Reader calls are answered from the trees as they are at that moment; an action is
// only queued.
class AtspiBridge {
 public:
  explicit AtspiBridge(AtspiHost& host) : Host_(host) {}
  AtspiBridge(const AtspiBridge&) = delete;
  AtspiBridge& operator=(const AtspiBridge&) = delete;

  // Asks the session bus (named by the environment); nothing when there is none.
  void Start();
  // The descriptor to poll and for what; -1 when there is nothing to wait for.
  int Descriptor() const;
  short PollEvents() const;
  // After the poll: reads and answers what came, sends what waits.
  void Pump();
  // Whether it answers readers now (registered on the accessibility bus).
  bool Joined() const { return !UniqueName_.empty(); }

  // What the window system tells the readers.
  void WindowShown(WindowId window);
  void WindowClosing(WindowId window);
  void ActiveChanged(WindowId window, bool active);
  void FocusMoved(WindowId window);

 private:
  struct Target;

  dbus::Connection* Current() const;
  void AskSession(const char* property);
  void TakeStatus(DBusMessage* reply);
  void TakeAddress(DBusMessage* reply);
  void Join(const std::string& address);
  void Registered(DBusMessage* reply);

  dbus::MessagePtr Answer(DBusMessage* call);
  std::optional<Target> Resolve(const atspi::Object& object) const;
  dbus::MessagePtr AnswerAccessible(DBusMessage* call, const Target& target, const char* member);
  dbus::MessagePtr AnswerComponent(DBusMessage* call, const Target& target, const char* member);
  dbus::MessagePtr AnswerAction(DBusMessage* call, const Target& target, const char* member);
  dbus::MessagePtr AnswerApplication(DBusMessage* call, const char* member);
  dbus::MessagePtr AnswerProperties(DBusMessage* call, const Target& target, const char* member);
  bool WriteProperty(dbus::Writer& out, const Target& target, const std::string& interface,
                     const std::string& name) const;
  void WriteReference(dbus::Writer& out, const atspi::Object& object) const;
  void WriteNull(dbus::Writer& out) const;
  std::vector<std::string> Interfaces(const Target& target) const;

  void Emit(const std::string& path, const char* interface, const char* member,
            const std::string& detail, int detail1, const atspi::Object* child = nullptr);

  AtspiHost& Host_;
  std::unique_ptr<dbus::Connection> Session_;
  std::unique_ptr<dbus::Connection> Bus_;
  int StatusAnswers_ = 0;
  bool Enabled_ = false;
  bool AddressAsked_ = false;
  // Set from a reply, acted on after the pump (a connection is not closed from inside its own
  // dispatch).
  bool DropSession_ = false;
  std::string Address_;
  std::string UniqueName_;
  // The registry's root: the application's parent.
  std::string ParentName_ = "org.a11y.atspi.Registry";
  std::string ParentPath_ = "/org/a11y/atspi/accessible/root";
  std::int32_t ApplicationId_ = 0;
  std::set<WindowId> Announced_;
  std::string FocusedPath_;
};
