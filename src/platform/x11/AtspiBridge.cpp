/*
 * Connects the menu's windows to the desktop accessibility protocol over D-Bus and answers
 * readers' calls about them. Start opens the session bus and asks two status properties, and
 * TakeStatus and TakeAddress collect the answers. Pump runs after each poll of Descriptor; it
 * closes the session and calls Join with the bus address, whose open callback records the unique
 * name and embeds the root with the registry. Incoming calls go through Answer, which parses the
 * object path, resolves it against the host's current windows and trees, and hands off by
 * interface. Window-system changes become signals, which are sent only once joined.
 */
#include "platform/x11/AtspiBridge.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/x11/AtspiNames.h"

using atspi::Object;

namespace {

// Interface names are compared with Is against each incoming call and listed by Interfaces. The
// Properties interface is answered for every object, so Interfaces never lists it.
constexpr const char* AccessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* ApplicationInterface = "org.a11y.atspi.Application";
constexpr const char* ComponentInterface = "org.a11y.atspi.Component";
constexpr const char* ActionInterface = "org.a11y.atspi.Action";
constexpr const char* PropertiesInterface = "org.freedesktop.DBus.Properties";
// Used as the root's Name, its ToolkitName property and the toolkit attribute.
constexpr const char* ToolkitName = "autorun";
// The name of the single action a child with a default action offers; that default action text is
// the action's description.
constexpr const char* ActionName = "click";
// The component layers of a window and of a control inside one.
constexpr std::uint32_t WindowLayer = 7;
constexpr std::uint32_t WidgetLayer = 3;

// False for a null text, so a call lacking a member or an interface matches no name.
bool Is(const char* text, const char* expected) {
  return text && std::strcmp(text, expected) == 0;
}

// Returns an empty address when NO_AT_BRIDGE is exactly "1" or the session variable is unset.
std::string SessionAddress() {
  // A desktop that asks toolkits to stay off the accessibility bus.
  if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::strcmp(off, "1") == 0) return {};
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address ? address : "";
}

// Writes the set as an array of 32-bit words, each word carrying 32 state bits, in the set's own
// word order.
void WriteStates(dbus::Writer& out, const atspi::StateSet& states) {
  out.Container(dbus::TypeArray, "u", [&](dbus::Writer& array) {
    for (std::uint32_t word : states) array.UInt32(word);
  });
}

// A struct of four int32 values: the left and top corner, then width and height rather than right
// and bottom.
void WriteRect(dbus::Writer& out, const TRect& rect) {
  out.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& box) {
    box.Int32(rect.Left);
    box.Int32(rect.Top);
    box.Int32(rect.Width());
    box.Int32(rect.Height());
  });
}

void WritePair(dbus::Writer& out, int a, int b) {
  out.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& pair) {
    pair.Int32(a);
    pair.Int32(b);
  });
}

// Builds a method return and lets fill write its body. Null comes back both when the return can't
// be made and when any write failed, so a half-written body is never passed on.
dbus::MessagePtr Reply(DBusMessage* call, const std::function<void(dbus::Writer&)>& fill) {
  dbus::MessagePtr reply = dbus::NewReturn(call);
  if (!reply) return nullptr;
  dbus::Writer out(reply.get());
  fill(out);
  return out.Ok() ? std::move(reply) : nullptr;
}

dbus::MessagePtr InvalidArgs(DBusMessage* call) {
  return dbus::NewError(call, dbus::InvalidArgs, "wrong arguments");
}

}  // namespace

// A resolved object: what the path named, the window's view and element as they are now, and the
// parent and index readers are told. For the root only What is filled, and for a window Element
// stays default.
struct AtspiBridge::Target {
  Object What;
  AtspiHost::WindowView View;
  AccessibleElement Element;
  Object Parent;
  int IndexInParent = 0;
};

// Joining.

void AtspiBridge::Start() {
  // Runs once: a second Start while either connection exists does nothing.
  if (Session_ || Bus_) return;
  Session_ = dbus::Connection::Open(SessionAddress(), nullptr);
  if (!Session_) return;
  // Both properties are asked at once. TakeStatus counts the two replies and treats either being
  // true as enabled.
  AskSession("IsEnabled");
  AskSession("ScreenReaderEnabled");
}

// Calls Properties.Get on the bus launcher's status object for one property. The answer, or a null
// reply, goes to TakeStatus.
void AtspiBridge::AskSession(const char* property) {
  dbus::MessagePtr call =
      dbus::NewCall("org.a11y.Bus", "/org/a11y/bus", PropertiesInterface, "Get");
  if (!call) return;
  dbus::Writer out(call.get());
  out.String("org.a11y.Status");
  out.String(property);
  // Nothing is sent when writing the arguments failed.
  if (out.Ok()) Session_->Call(std::move(call), [this](DBusMessage* reply) { TakeStatus(reply); });
}

void AtspiBridge::TakeStatus(DBusMessage* reply) {
  // Every reply counts, including a null or malformed one, so after two answers the outcome is
  // known.
  ++StatusAnswers_;
  if (reply) {
    dbus::Reader in(reply);
    dbus::Reader value;
    // The answer is or-ed in, so a later false can't undo an earlier true. E.g. IsEnabled false,
    // then ScreenReaderEnabled true, leaves Enabled_ true on the second answer.
    if (in.Variant(value)) Enabled_ = value.Boolean().value_or(false) || Enabled_;
  }
  // The address is asked at most once, on the first answer that finds accessibility on.
  if (Enabled_ && !AddressAsked_) {
    AddressAsked_ = true;
    Session_->Call(dbus::NewCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"),
                   [this](DBusMessage* address) { TakeAddress(address); });
  } else if (StatusAnswers_ == 2 && !Enabled_) {
    // When both answers are in and neither was true, the session is closed on the next Pump and no
    // accessibility bus is joined.
    DropSession_ = true;
  }
}

void AtspiBridge::TakeAddress(DBusMessage* reply) {
  // The session's work is over once the address reply comes, whether or not it succeeded. Pump
  // then closes the session and joins only if Address_ ended up non-empty.
  DropSession_ = true;
  if (!reply || !dbus::HasSignature(reply, "s")) return;
  dbus::Reader in(reply);
  Address_ = in.String().value_or("");
}

void AtspiBridge::Join(const std::string& address) {
  // The callback given to Open receives a reply with one string, which becomes UniqueName_ and
  // makes Joined() true. Embed is sent only after that, because WriteReference writes UniqueName_
  // into the root's reference.
  Bus_ = dbus::Connection::Open(address, [this](DBusMessage* reply) {
    if (!reply || !dbus::HasSignature(reply, "s")) return;
    dbus::Reader in(reply);
    UniqueName_ = in.String().value_or("");
    // An empty name leaves the bridge unjoined and unregistered.
    if (UniqueName_.empty()) return;
    // Registration: the registry embeds our root as one of the desktop's applications.
    dbus::MessagePtr embed =
        dbus::NewCall("org.a11y.atspi.Registry", atspi::RootPath, "org.a11y.atspi.Socket", "Embed");
    if (!embed) return;
    dbus::Writer out(embed.get());
    // Object{} is the application root, written as (UniqueName_, RootPath).
    WriteReference(out, Object{});
    if (out.Ok()) Bus_->Call(std::move(embed), [this](DBusMessage* parent) { Registered(parent); });
  });
  // Incoming method calls on this bus are handed to Answer.
  if (Bus_) Bus_->OnCall([this](DBusMessage* call) { return Answer(call); });
}

void AtspiBridge::Registered(DBusMessage* reply) {
  // Stores the registry's (so) reply to Embed as the root's Parent. On any other reply the
  // defaults set in the class remain.
  if (!reply || !dbus::HasSignature(reply, "(so)")) return;
  dbus::Reader in(reply);
  dbus::Reader reference;
  if (!in.Struct(reference)) return;
  std::optional<std::string> name = reference.String();
  std::optional<std::string> path = reference.ObjectPath();
  if (!name || !path) return;
  ParentName_ = std::move(*name);
  ParentPath_ = std::move(*path);
}

dbus::Connection* AtspiBridge::Current() const {
  // Once the accessibility bus is open it is the one polled; before that, the session bus is.
  return Bus_ ? Bus_.get() : Session_.get();
}

int AtspiBridge::Descriptor() const {
  const dbus::Connection* connection = Current();
  return connection ? connection->Descriptor() : -1;
}

short AtspiBridge::PollEvents() const {
  const dbus::Connection* connection = Current();
  if (!connection) return 0;
  // Reading is always wanted, writing only while the connection holds output to send.
  return static_cast<short>(POLLIN | (connection->WantsToWrite() ? POLLOUT : 0));
}

void AtspiBridge::Pump() {
  // Order matters here. The session is pumped first, because its replies set DropSession_ and
  // Address_. It is then dropped outside its own dispatch, and the new bus is joined and pumped in
  // this same call. A failing session counts like a finished one.
  if (Session_ && !Session_->Pump()) DropSession_ = true;
  if (DropSession_) {
    Session_.reset();
    DropSession_ = false;
    // std::exchange empties Address_, so the same address is joined once. Nothing is joined if the
    // address reply gave none.
    if (!Address_.empty() && !Bus_) Join(std::exchange(Address_, std::string()));
  }
  if (Bus_ && !Bus_->Pump()) {
    // The bus went: the menu carries on as it was before it joined.
    Bus_.reset();
    // Clearing the name makes Joined() false, so Emit and FocusMoved stop sending.
    UniqueName_.clear();
  }
}

// Answers.

dbus::MessagePtr AtspiBridge::Answer(DBusMessage* call) {
  // The path is resolved first, so a call to a window that is gone gets UnknownObject even when
  // its interface or member is also wrong.
  const dbus::Api& api = *dbus::LoadApi();
  const char* path = api.message_get_path(call);
  const char* interface = api.message_get_interface(call);
  const char* member = api.message_get_member(call);
  const std::optional<Object> object = path ? atspi::ParseObjectPath(path) : std::nullopt;
  const std::optional<Target> target = object ? Resolve(*object) : std::nullopt;
  if (!target) return dbus::NewError(call, dbus::UnknownObject, "no such object");
  if (!interface || !member) return dbus::NewError(call, dbus::UnknownMethod, "no method named");
  const std::vector<std::string> interfaces = Interfaces(*target);
  // Properties calls are handled before the interface check, because Interfaces never lists that
  // interface, yet every object answers it.
  if (Is(interface, PropertiesInterface)) return AnswerProperties(call, *target, member);
  if (std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end())
    return dbus::NewError(call, dbus::UnknownInterface, "no such interface here");
  if (Is(interface, AccessibleInterface)) return AnswerAccessible(call, *target, member);
  if (Is(interface, ComponentInterface)) return AnswerComponent(call, *target, member);
  if (Is(interface, ActionInterface)) return AnswerAction(call, *target, member);
  // Only the Application interface reaches this line. Interfaces lists no other names, and it
  // lists Application only for the root.
  return AnswerApplication(call, member);
}

// What the object names now; nothing for a window that is gone or going (its link is
// disconnected) or a child past the end.
std::optional<AtspiBridge::Target> AtspiBridge::Resolve(const Object& object) const {
  Target target;
  target.What = object;
  // The root needs no window, so it resolves even with no windows open.
  if (object.What == Object::Kind::Application) return target;
  // A window counts only while the host lists it. Its position in this list is what
  // GetIndexInParent and ChildrenChanged report.
  const std::vector<WindowId> windows = Host_.AccessibleWindows();
  const auto found = std::find(windows.begin(), windows.end(), object.Window);
  if (found == windows.end()) return std::nullopt;
  const std::optional<AtspiHost::WindowView> view = Host_.ViewOf(object.Window);
  // A null Tree marks a window that is going, so it resolves to nothing.
  if (!view || !view->Tree) return std::nullopt;
  target.View = *view;
  if (object.What == Object::Kind::Window) {
    target.Parent = Object{};
    target.IndexInParent = static_cast<int>(found - windows.begin());
    return target;
  }
  // E.g. with 3 children, child indexes 0 to 2 resolve and 3 does not.
  if (object.Child < 0 || object.Child >= view->Tree->ChildCount()) return std::nullopt;
  target.Element = view->Tree->Child(object.Child);
  // A child's parent is its window object, written with Child -1 as windows are everywhere else.
  target.Parent = Object{Object::Kind::Window, object.Window, -1};
  target.IndexInParent = object.Child;
  return target;
}

// The interfaces decide both which calls Answer accepts and which properties WriteProperty writes.
// A child without a default action has no Action interface, so its action calls get
// UnknownInterface.
std::vector<std::string> AtspiBridge::Interfaces(const Target& target) const {
  switch (target.What.What) {
    case Object::Kind::Application:
      return {AccessibleInterface, ApplicationInterface};
    case Object::Kind::Window:
      return {AccessibleInterface, ComponentInterface};
    case Object::Kind::Child:
      if (target.Element.DefaultAction.empty()) return {AccessibleInterface, ComponentInterface};
      return {AccessibleInterface, ComponentInterface, ActionInterface};
  }
  return {};
}

// A reference is (bus name, path) with our own bus name, so it only means something once
// UniqueName_ is set.
void AtspiBridge::WriteReference(dbus::Writer& out, const Object& object) const {
  out.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& reference) {
    reference.String(UniqueName_);
    reference.ObjectPath(atspi::PathOf(object));
  });
}

// The same struct with NullPath, the answer when no object lies at a point.
void AtspiBridge::WriteNull(dbus::Writer& out) const {
  out.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& reference) {
    reference.String(UniqueName_);
    reference.ObjectPath(atspi::NullPath);
  });
}

namespace {

// The root's children are the accessible windows, a window's are its tree's children, and a child
// has none. Tree is read only for a window, so the root's empty view is never touched.
int ChildCountOf(const AtspiHost& host, const Object& what, const AtspiHost::WindowView& view) {
  switch (what.What) {
    case Object::Kind::Application:
      return static_cast<int>(host.AccessibleWindows().size());
    case Object::Kind::Window:
      return view.Tree->ChildCount();
    case Object::Kind::Child:
      return 0;
  }
  return 0;
}

// index must lie within ChildCountOf for the same object. For the root it picks from
// AccessibleWindows; anything else is taken as a window and gives that window's child.
Object ChildOf(const AtspiHost& host, const Object& what, int index) {
  if (what.What == Object::Kind::Application)
    return Object{Object::Kind::Window, host.AccessibleWindows()[index], -1};
  return Object{Object::Kind::Child, what.Window, index};
}

// A window's role comes from its tree's role and a child's from its element. The value after the
// switch covers kinds outside the enum.
atspi::Role RoleOfTarget(const Object& what, const AtspiHost::WindowView& view,
                         const AccessibleElement& element) {
  switch (what.What) {
    case Object::Kind::Application:
      return atspi::RoleApplication;
    case Object::Kind::Window:
      return atspi::RoleOf(view.Tree->Role());
    case Object::Kind::Child:
      return atspi::RoleOf(element.Role);
  }
  return atspi::RoleFrame;
}

}  // namespace

dbus::MessagePtr AtspiBridge::AnswerAccessible(DBusMessage* call, const Target& target,
                                               const char* member) {
  // Computed before the member is known, because GetChildAtIndex checks against it and GetChildren
  // loops over it.
  const int count = ChildCountOf(Host_, target.What, target.View);
  if (Is(member, "GetChildAtIndex")) {
    if (!dbus::HasSignature(call, "i")) return InvalidArgs(call);
    dbus::Reader in(call);
    // A missing value becomes -1 and is refused as out of range.
    const int index = in.Int32().value_or(-1);
    if (index < 0 || index >= count)
      return dbus::NewError(call, dbus::InvalidArgs, "child index out of range");
    return Reply(
        call, [&](dbus::Writer& out) { WriteReference(out, ChildOf(Host_, target.What, index)); });
  }
  // Every other Accessible method takes no arguments. Any argument is refused before the member is
  // looked at, even for an unknown member.
  if (!dbus::HasSignature(call, "")) return InvalidArgs(call);
  if (Is(member, "GetChildren")) {
    return Reply(call, [&](dbus::Writer& out) {
      out.Container(dbus::TypeArray, "(so)", [&](dbus::Writer& array) {
        for (int i = 0; i < count; ++i) WriteReference(array, ChildOf(Host_, target.What, i));
      });
    });
  }
  if (Is(member, "GetIndexInParent"))
    return Reply(call, [&](dbus::Writer& out) { out.Int32(target.IndexInParent); });
  if (Is(member, "GetRelationSet")) {
    return Reply(call, [&](dbus::Writer& out) {
      // No relations: an empty array of (type, targets) pairs.
      out.Container(dbus::TypeArray, "(ua(so))", [](dbus::Writer&) {});
    });
  }
  // For the root this yields the application role without reading the empty view.
  const atspi::Role role = RoleOfTarget(target.What, target.View, target.Element);
  if (Is(member, "GetRole")) return Reply(call, [&](dbus::Writer& out) { out.UInt32(role); });
  if (Is(member, "GetRoleName") || Is(member, "GetLocalizedRoleName"))
    return Reply(call, [&](dbus::Writer& out) { out.String(atspi::RoleName(role)); });
  if (Is(member, "GetState")) {
    // The root reports an empty set. Windows add active and modal to the common states, and
    // children add focusable and focused.
    atspi::StateSet states{};
    if (target.What.What == Object::Kind::Window)
      states = atspi::WindowStates(target.View.Tree->Role(), target.View.State);
    else if (target.What.What == Object::Kind::Child)
      states = atspi::ChildStates(target.Element, target.View.State);
    return Reply(call, [&](dbus::Writer& out) { WriteStates(out, states); });
  }
  if (Is(member, "GetAttributes")) {
    return Reply(call, [&](dbus::Writer& out) {
      // There is one attribute only: toolkit, set to the toolkit name.
      out.Container(dbus::TypeArray, "{ss}", [](dbus::Writer& array) {
        array.Container(dbus::TypeDictEntry, nullptr, [](dbus::Writer& entry) {
          entry.String("toolkit");
          entry.String(ToolkitName);
        });
      });
    });
  }
  if (Is(member, "GetApplication"))
    return Reply(call, [&](dbus::Writer& out) { WriteReference(out, Object{}); });
  if (Is(member, "GetInterfaces")) {
    return Reply(call, [&](dbus::Writer& out) {
      out.Container(dbus::TypeArray, "s", [&](dbus::Writer& array) {
        for (const std::string& name : Interfaces(target)) array.String(name);
      });
    });
  }
  return dbus::NewError(call, dbus::UnknownMethod, "no such method");
}

dbus::MessagePtr AtspiBridge::AnswerComponent(DBusMessage* call, const Target& target,
                                              const char* member) {
  // Screen extents are computed up front for GetSize, where only width and height matter.
  // extentsIn redoes them in whatever coordinate type a call names.
  const TPoint origin = target.View.Origin;
  const TRect extents = target.What.What == Object::Kind::Window
                            ? atspi::WindowExtents(origin, target.View.Size, atspi::CoordScreen)
                            : atspi::ChildExtents(target.Element.Place, origin, atspi::CoordScreen);
  const auto extentsIn = [&](std::uint32_t coordinates) {
    return target.What.What == Object::Kind::Window
               ? atspi::WindowExtents(origin, target.View.Size, coordinates)
               : atspi::ChildExtents(target.Element.Place, origin, coordinates);
  };
  if (Is(member, "Contains") || Is(member, "GetAccessibleAtPoint")) {
    if (!dbus::HasSignature(call, "iiu")) return InvalidArgs(call);
    dbus::Reader in(call);
    const int x = in.Int32().value_or(0);
    const int y = in.Int32().value_or(0);
    // A missing coordinate type falls back to screen coordinates.
    const std::uint32_t coordinates = in.UInt32().value_or(atspi::CoordScreen);
    // Window and parent coordinates of a child are both the client area's.
    const TPoint client = atspi::ClientPoint({x, y}, origin, coordinates);
    if (Is(member, "Contains")) {
      // A window is tested against its client area, from (0, 0) to its size. A child is tested
      // against its Place, which is already in client coordinates.
      const bool inside = target.What.What == Object::Kind::Window
                              ? TRect{0, 0, target.View.Size.X, target.View.Size.Y}.Contains(client)
                              : target.Element.Place.Contains(client);
      return Reply(call, [&](dbus::Writer& out) { out.Boolean(inside); });
    }
    // Only a window has children to hit. For a child target, and for any index ChildAt gives
    // outside 0 to ChildCount()-1, the reply is the null reference.
    const int child =
        target.What.What == Object::Kind::Window ? target.View.Tree->ChildAt(client) : -1;
    return Reply(call, [&](dbus::Writer& out) {
      if (child >= 0 && child < target.View.Tree->ChildCount())
        WriteReference(out, Object{Object::Kind::Child, target.What.Window, child});
      else
        WriteNull(out);
    });
  }
  if (Is(member, "GetExtents") || Is(member, "GetPosition")) {
    if (!dbus::HasSignature(call, "u")) return InvalidArgs(call);
    dbus::Reader in(call);
    // E.g. a child placed at (10, 5)-(60, 25) in a window with origin (100, 50) has screen extents
    // (110, 55)-(160, 75), and GetPosition reports (110, 55).
    const TRect rect = extentsIn(in.UInt32().value_or(atspi::CoordScreen));
    return Reply(call, [&](dbus::Writer& out) {
      if (Is(member, "GetExtents"))
        WriteRect(out, rect);
      else
        WritePair(out, rect.Left, rect.Top);
    });
  }
  // The remaining Component methods take no arguments.
  if (!dbus::HasSignature(call, "")) return InvalidArgs(call);
  if (Is(member, "GetSize"))
    return Reply(call,
                 [&](dbus::Writer& out) { WritePair(out, extents.Width(), extents.Height()); });
  if (Is(member, "GetLayer")) {
    return Reply(call, [&](dbus::Writer& out) {
      out.UInt32(target.What.What == Object::Kind::Window ? WindowLayer : WidgetLayer);
    });
  }
  // These are fixed answers: no stacking order, a focus request always declined, and full opacity.
  if (Is(member, "GetMDIZOrder")) return Reply(call, [](dbus::Writer& out) { out.Int16(0); });
  if (Is(member, "GrabFocus")) return Reply(call, [](dbus::Writer& out) { out.Boolean(false); });
  if (Is(member, "GetAlpha")) return Reply(call, [](dbus::Writer& out) { out.Double(1.0); });
  return dbus::NewError(call, dbus::UnknownMethod, "no such method");
}

dbus::MessagePtr AtspiBridge::AnswerAction(DBusMessage* call, const Target& target,
                                           const char* member) {
  // GetActions needs no index. It lists the single action as (name, description, key binding).
  if (Is(member, "GetActions")) {
    if (!dbus::HasSignature(call, "")) return InvalidArgs(call);
    return Reply(call, [&](dbus::Writer& out) {
      out.Container(dbus::TypeArray, "(sss)", [&](dbus::Writer& array) {
        array.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& action) {
          action.String(ActionName);
          action.String(target.Element.DefaultAction);
          action.String(target.Element.Shortcut);
        });
      });
    });
  }
  // The other Action methods take an action index, and only index 0 exists; a missing index reads
  // as -1 and is refused.
  if (!dbus::HasSignature(call, "i")) return InvalidArgs(call);
  dbus::Reader in(call);
  if (in.Int32().value_or(-1) != 0)
    return dbus::NewError(call, dbus::InvalidArgs, "action index out of range");
  if (Is(member, "DoAction")) {
    // Run from the loop, as the keyboard's Enter is: never inside the reader's call.
    Host_.RequestAction(target.What.Window, target.What.Child);
    // The reply says true as soon as the action is queued, before the action runs.
    return Reply(call, [](dbus::Writer& out) { out.Boolean(true); });
  }
  std::string text;
  // The name is the fixed action name, the description is the element's default action text, and
  // the key binding is its shortcut.
  if (Is(member, "GetName") || Is(member, "GetLocalizedName"))
    text = ActionName;
  else if (Is(member, "GetDescription"))
    text = target.Element.DefaultAction;
  else if (Is(member, "GetKeyBinding"))
    text = target.Element.Shortcut;
  else
    return dbus::NewError(call, dbus::UnknownMethod, "no such method");
  return Reply(call, [&](dbus::Writer& out) { out.String(text); });
}

dbus::MessagePtr AtspiBridge::AnswerApplication(DBusMessage* call, const char* member) {
  if (Is(member, "GetLocale")) {
    // The locale category is checked for type only, and the same empty locale is returned for any
    // value.
    if (!dbus::HasSignature(call, "u")) return InvalidArgs(call);
    return Reply(call, [](dbus::Writer& out) { out.String(""); });
  }
  return dbus::NewError(call, dbus::UnknownMethod, "no such method");
}

// Writes one property as a variant and returns true. It writes nothing and returns false when the
// target lacks the interface or the name is unknown; Get turns that false into UnknownProperty.
bool AtspiBridge::WriteProperty(dbus::Writer& out, const Target& target,
                                const std::string& interface, const std::string& name) const {
  const std::vector<std::string> interfaces = Interfaces(target);
  if (std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end()) return false;
  const auto text = [&](const std::string& value) {
    out.Container(dbus::TypeVariant, "s", [&](dbus::Writer& v) { v.String(value); });
    return true;
  };
  const auto number = [&](int value) {
    out.Container(dbus::TypeVariant, "i", [&](dbus::Writer& v) { v.Int32(value); });
    return true;
  };
  const Object& what = target.What;
  if (interface == AccessibleInterface) {
    if (name == "Name") {
      // The root is named after the toolkit, a window by its caption and a child by its element's
      // name.
      if (what.What == Object::Kind::Application) return text(ToolkitName);
      if (what.What == Object::Kind::Window) return text(target.View.Caption);
      return text(target.Element.Name);
    }
    if (name == "Description")
      return text(what.What == Object::Kind::Child ? target.Element.Description : "");
    if (name == "Locale" || name == "AccessibleId" || name == "HelpText") return text("");
    if (name == "ChildCount") return number(ChildCountOf(Host_, what, target.View));
    if (name == "Parent") {
      out.Container(dbus::TypeVariant, "(so)", [&](dbus::Writer& v) {
        // The root's parent is the registry reference stored by Registered, or the class defaults
        // before that reply. A window's parent is the root and a child's is its window, as Resolve
        // set them.
        if (what.What == Object::Kind::Application) {
          v.Container(dbus::TypeStruct, nullptr, [&](dbus::Writer& reference) {
            reference.String(ParentName_);
            reference.ObjectPath(ParentPath_);
          });
        } else {
          WriteReference(v, target.Parent);
        }
      });
      return true;
    }
    return false;
  }
  if (interface == ApplicationInterface) {
    if (name == "ToolkitName") return text(ToolkitName);
    if (name == "Version") return text(AUTORUN_VERSION);
    if (name == "AtspiVersion") return text("2.1");
    // Zero until the registry sets it through Properties.Set.
    if (name == "Id") return number(ApplicationId_);
    return false;
  }
  // The Action interface has one property, since there is exactly one action.
  if (interface == ActionInterface && name == "NActions") return number(1);
  return false;
}

dbus::MessagePtr AtspiBridge::AnswerProperties(DBusMessage* call, const Target& target,
                                               const char* member) {
  // One reader serves whichever of Get, GetAll or Set matches, and each checks the signature
  // before reading.
  dbus::Reader in(call);
  if (Is(member, "Get")) {
    if (!dbus::HasSignature(call, "ss")) return InvalidArgs(call);
    const std::string interface = in.String().value_or("");
    const std::string name = in.String().value_or("");
    // The reply is built first so WriteProperty can write straight into it. On an unknown property
    // it is dropped in favour of an error.
    dbus::MessagePtr reply = dbus::NewReturn(call);
    if (!reply) return nullptr;
    dbus::Writer out(reply.get());
    if (!WriteProperty(out, target, interface, name))
      return dbus::NewError(call, dbus::UnknownProperty, "no such property");
    return out.Ok() ? std::move(reply) : nullptr;
  }
  if (Is(member, "GetAll")) {
    if (!dbus::HasSignature(call, "s")) return InvalidArgs(call);
    const std::string interface = in.String().value_or("");
    // Property names per interface, in reply order. An interface missing from this table yields an
    // empty dictionary.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> Names = {
        {AccessibleInterface,
         {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"}},
        {ApplicationInterface, {"ToolkitName", "Version", "AtspiVersion", "Id"}},
        {ActionInterface, {"NActions"}},
    };
    return Reply(call, [&](dbus::Writer& out) {
      out.Container(dbus::TypeArray, "{sv}", [&](dbus::Writer& array) {
        for (const auto& [owner, names] : Names) {
          if (owner != interface) continue;
          for (const std::string& name : names) {
            array.Container(dbus::TypeDictEntry, nullptr, [&](dbus::Writer& entry) {
              entry.String(name);
              WriteProperty(entry, target, interface, name);
            });
          }
        }
      });
    });
  }
  if (Is(member, "Set")) {
    if (!dbus::HasSignature(call, "ssv")) return InvalidArgs(call);
    const std::string interface = in.String().value_or("");
    const std::string name = in.String().value_or("");
    dbus::Reader value;
    // The registry numbers the applications it holds.
    if (target.What.What == Object::Kind::Application && interface == ApplicationInterface &&
        name == "Id" && in.Variant(value)) {
      const std::optional<std::int32_t> id = value.Int32();
      // A variant holding anything but an int32 is refused.
      if (!id) return InvalidArgs(call);
      ApplicationId_ = *id;
      return dbus::NewReturn(call);
    }
    return dbus::NewError(call, dbus::PropertyReadOnly, "read-only property");
  }
  return dbus::NewError(call, dbus::UnknownMethod, "no such method");
}

// Events.

void AtspiBridge::Emit(const std::string& path, const char* interface, const char* member,
                       const std::string& detail, int detail1, const Object* child) {
  // Signals go out only while joined. Events before that are dropped, not queued.
  if (!Bus_ || !Joined()) return;
  dbus::MessagePtr signal = dbus::NewSignal(path, interface, member);
  if (!signal) return;
  dbus::Writer out(signal.get());
  // The body is (detail, detail1, a second integer fixed at 0, a data variant, an empty
  // dictionary).
  out.String(detail);
  out.Int32(detail1);
  out.Int32(0);
  if (child) {
    // The data is a reference to child when one is given, otherwise the integer 0.
    out.Container(dbus::TypeVariant, "(so)", [&](dbus::Writer& v) { WriteReference(v, *child); });
  } else {
    out.Container(dbus::TypeVariant, "i", [](dbus::Writer& v) { v.Int32(0); });
  }
  out.Container(dbus::TypeArray, "{sv}", [](dbus::Writer&) {});
  if (out.Ok()) Bus_->Send(std::move(signal));
}

void AtspiBridge::WindowShown(WindowId window) {
  // Announces each window once: a false second from insert means the window was announced already.
  if (!Announced_.insert(window).second) return;
  const std::vector<WindowId> windows = Host_.AccessibleWindows();
  const auto found = std::find(windows.begin(), windows.end(), window);
  if (found == windows.end()) {
    // A window the host does not list is unmarked again, so a later call can announce it.
    Announced_.erase(window);
    return;
  }
  const Object frame{Object::Kind::Window, window, -1};
  // The root gains a child at the window's position in the host's list, and then the window
  // reports its creation.
  Emit(atspi::RootPath, "org.a11y.atspi.Event.Object", "ChildrenChanged", "add",
       static_cast<int>(found - windows.begin()), &frame);
  Emit(atspi::PathOf(frame), "org.a11y.atspi.Event.Window", "Create", "", 0);
  // A notice takes the focus as it opens, and its focused button is read with it.
  const std::optional<AtspiHost::WindowView> view = Host_.ViewOf(window);
  if (view && view->Tree && view->Tree->Role() == AccessibleRole::Dialog) FocusMoved(window);
}

void AtspiBridge::WindowClosing(WindowId window) {
  // Only announced windows are reported as closing, and each only once.
  if (Announced_.erase(window) == 0) return;
  const Object frame{Object::Kind::Window, window, -1};
  // Destroy goes out on the window's own path before the root reports the removal, whose index is
  // -1.
  Emit(atspi::PathOf(frame), "org.a11y.atspi.Event.Window", "Destroy", "", 0);
  Emit(atspi::RootPath, "org.a11y.atspi.Event.Object", "ChildrenChanged", "remove", -1, &frame);
  // Focus remembered inside this window is forgotten, so the next FocusMoved sends no unfocus for
  // a path that no longer resolves.
  if (FocusedPath_.starts_with(atspi::PathOf(frame))) FocusedPath_.clear();
}

void AtspiBridge::ActiveChanged(WindowId window, bool active) {
  // Ignored for windows that were never announced.
  if (!Announced_.contains(window)) return;
  const std::string path = atspi::PathOf(Object{Object::Kind::Window, window, -1});
  Emit(path, "org.a11y.atspi.Event.Window", active ? "Activate" : "Deactivate", "", 0);
  Emit(path, "org.a11y.atspi.Event.Object", "StateChanged", "active", active ? 1 : 0);
  // Activation also re-reports the focused child. Deactivation keeps FocusedPath_ for the next
  // FocusMoved to unfocus.
  if (active) FocusMoved(window);
}

void AtspiBridge::FocusMoved(WindowId window) {
  // While not joined, FocusedPath_ is left as it was.
  if (!Joined()) return;
  const std::optional<AtspiHost::WindowView> view = Host_.ViewOf(window);
  if (!view || !view->Tree) return;
  const int child = view->Tree->FocusedChild();
  // The path of the tree's focused child, or empty when it reports a negative index.
  const std::string path =
      child >= 0 ? atspi::PathOf(Object{Object::Kind::Child, window, child}) : std::string();
  // The old focus is unfocused first, so readers see focus leave before it arrives. No unfocus is
  // sent when focus stays on the same path.
  if (!FocusedPath_.empty() && FocusedPath_ != path)
    Emit(FocusedPath_, "org.a11y.atspi.Event.Object", "StateChanged", "focused", 0);
  FocusedPath_ = path;
  // With no focused child, the old focus is only cleared.
  if (path.empty()) return;
  Emit(path, "org.a11y.atspi.Event.Object", "StateChanged", "focused", 1);
  Emit(path, "org.a11y.atspi.Event.Focus", "Focus", "", 0);
}
