#pragma once

#include <cstdint>

// The system's D-Bus client library, loaded when first asked for: the launcher does not need
// it to start, and the portable file names no library beyond the set every desktop has. Only
// the few entry points the accessibility bridge uses, declared here from the library's stable
// public interface (no development header is needed to build).

extern "C" {
struct DBusConnection;
struct DBusMessage;

// The library's error record; the tail is larger than the library's own, which it never
// writes past.
struct DBusError {
  const char* name;
  const char* message;
  alignas(void*) unsigned char rest[32];
};

// An iterator over a message's arguments; the library's is smaller than this.
struct DBusMessageIter {
  alignas(void*) unsigned char opaque[128];
};

using DBusHandleMessageFunction = int (*)(DBusConnection*, DBusMessage*, void*);
using DBusFreeFunction = void (*)(void*);
}

namespace dbus {

// Message types and argument type codes of the wire protocol.
enum MessageType : int { MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };
enum TypeCode : int {
  TypeInt16 = 'n',
  TypeInt32 = 'i',
  TypeUInt32 = 'u',
  TypeBoolean = 'b',
  TypeDouble = 'd',
  TypeString = 's',
  TypeObjectPath = 'o',
  TypeVariant = 'v',
  TypeArray = 'a',
  TypeStruct = 'r',
  TypeDictEntry = 'e',
};
// A filter's answer.
enum HandlerResult : int { Handled = 0, NotYetHandled = 1 };

struct Api {
  void (*error_init)(DBusError*);
  void (*error_free)(DBusError*);
  void (*connection_set_change_sigpipe)(std::uint32_t);
  DBusConnection* (*connection_open_private)(const char*, DBusError*);
  void (*connection_close)(DBusConnection*);
  void (*connection_unref)(DBusConnection*);
  void (*connection_set_exit_on_disconnect)(DBusConnection*, std::uint32_t);
  std::uint32_t (*connection_get_unix_fd)(DBusConnection*, int*);
  std::uint32_t (*connection_read_write)(DBusConnection*, int);
  int (*connection_dispatch)(DBusConnection*);
  std::uint32_t (*connection_add_filter)(DBusConnection*, DBusHandleMessageFunction, void*,
                                         DBusFreeFunction);
  std::uint32_t (*connection_send)(DBusConnection*, DBusMessage*, std::uint32_t*);
  std::uint32_t (*connection_has_messages_to_send)(DBusConnection*);
  std::uint32_t (*connection_get_is_connected)(DBusConnection*);
  DBusMessage* (*message_new_method_call)(const char*, const char*, const char*, const char*);
  DBusMessage* (*message_new_method_return)(DBusMessage*);
  DBusMessage* (*message_new_error)(DBusMessage*, const char*, const char*);
  DBusMessage* (*message_new_signal)(const char*, const char*, const char*);
  void (*message_unref)(DBusMessage*);
  int (*message_get_type)(DBusMessage*);
  const char* (*message_get_path)(DBusMessage*);
  const char* (*message_get_interface)(DBusMessage*);
  const char* (*message_get_member)(DBusMessage*);
  const char* (*message_get_signature)(DBusMessage*);
  std::uint32_t (*message_get_reply_serial)(DBusMessage*);
  std::uint32_t (*message_get_no_reply)(DBusMessage*);
  std::uint32_t (*message_iter_init)(DBusMessage*, DBusMessageIter*);
  void (*message_iter_init_append)(DBusMessage*, DBusMessageIter*);
  int (*message_iter_get_arg_type)(DBusMessageIter*);
  void (*message_iter_get_basic)(DBusMessageIter*, void*);
  std::uint32_t (*message_iter_next)(DBusMessageIter*);
  void (*message_iter_recurse)(DBusMessageIter*, DBusMessageIter*);
  std::uint32_t (*message_iter_append_basic)(DBusMessageIter*, int, const void*);
  std::uint32_t (*message_iter_open_container)(DBusMessageIter*, int, const char*,
                                               DBusMessageIter*);
  std::uint32_t (*message_iter_close_container)(DBusMessageIter*, DBusMessageIter*);
};

// The loaded library, or null where the system has none (or one without these functions).
// Loaded once and kept for the process's life.
const Api* LoadApi();

}  // namespace dbus
