#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/x11/DBusLibrary.h"

namespace dbus {

struct MessageUnref {
  void operator()(DBusMessage* message) const;
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// Appends arguments to a message. The library checks what it is given; a refusal (out of
// memory) only makes Ok() false. Strings are made valid UTF-8 first, for the library stops
// the process on anything else.
class Writer {
 public:
  explicit Writer(DBusMessage* message);
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Int16(std::int16_t value);
  void Int32(std::int32_t value);
  void UInt32(std::uint32_t value);
  void Boolean(bool value);
  void Double(double value);
  void String(std::string_view value);
  // path must be a valid object path.
  void ObjectPath(const std::string& path);
  // type: TypeArray, TypeStruct, TypeVariant or TypeDictEntry; signature: the element's (array)
  // or the value's (variant) signature, null for the others.
  void Container(int type, const char* signature, const std::function<void(Writer&)>& fill);
  bool Ok() const { return Ok_; }

 private:
  Writer() = default;
  DBusMessageIter Iter_{};
  bool Ok_ = true;
};

// Reads a message's arguments in order; every read checks the type first and fails (nullopt)
// on a mismatch or at the end, so nothing in a message is taken on trust.
class Reader {
 public:
  explicit Reader(DBusMessage* message);
  // An empty reader, to be filled by Variant.
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  std::optional<std::int32_t> Int32();
  std::optional<std::uint32_t> UInt32();
  std::optional<bool> Boolean();
  std::optional<std::string> String();
  std::optional<std::string> ObjectPath();
  // Enters the variant at the cursor into inner (and steps past it here).
  bool Variant(Reader& inner);
  // Enters the structure at the cursor into inner (and steps past it here).
  bool Struct(Reader& inner);

 private:
  bool Basic(int type, void* value);
  bool Enter(int type, Reader& inner);
  DBusMessageIter Iter_{};
  bool HasArgs_ = false;
};

// Whether message's argument signature is exactly signature.
bool HasSignature(DBusMessage* message, const char* signature);

// One private connection to a bus, driven from the owner's event loop: it never blocks. The
// owner polls Descriptor() (for writing too while WantsToWrite()) and calls Pump() after.
class Connection {
 public:
  // reply: the method return, or null when the call failed (an error or the bus went).
  using ReplyHandler = std::function<void(DBusMessage* reply)>;
  // Answers an incoming method call: its reply, or null for none.
  using CallHandler = std::function<MessagePtr(DBusMessage* call)>;

  // Connects and says Hello; null when the address cannot be reached. hello gets the reply
  // (its argument is the connection's unique name).
  static std::unique_ptr<Connection> Open(const std::string& address, ReplyHandler hello);
  Connection(const Api& api, DBusConnection* connection);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int Descriptor() const;
  bool WantsToWrite() const;
  // Reads and writes what is ready, then hands out what came in; false once disconnected.
  bool Pump();

  void OnCall(CallHandler handler) { OnCall_ = std::move(handler); }
  // Sends a method call; reply later comes to handler (from Pump).
  bool Call(MessagePtr call, ReplyHandler handler);
  bool Send(MessagePtr message);

 private:
  static int Filter(DBusConnection* connection, DBusMessage* message, void* self);
  int Handle(DBusMessage* message);

  const Api& Api_;
  DBusConnection* Connection_;
  std::unordered_map<std::uint32_t, ReplyHandler> Pending_;
  CallHandler OnCall_;
};

// A method call to the bus daemon itself and the names of its standard errors.
MessagePtr NewCall(const char* destination, const char* path, const char* interface,
                   const char* member);
MessagePtr NewSignal(const std::string& path, const char* interface, const char* member);
MessagePtr NewReturn(DBusMessage* call);
MessagePtr NewError(DBusMessage* call, const char* name, const char* text);
inline constexpr const char* UnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
inline constexpr const char* UnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
inline constexpr const char* UnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
inline constexpr const char* UnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
inline constexpr const char* InvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
inline constexpr const char* PropertyReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";

// Whether every entry of a bus address is a local socket: a connection to anything else (a
// host on the network, a program to run) could hold the caller up or start something.
bool IsLocalAddress(std::string_view address);

// text with every byte sequence that is not UTF-8 (and every NUL) replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace dbus
