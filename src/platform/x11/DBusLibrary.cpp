/*
 * Resolves the D-Bus client library's entry points into one Api table on first use and hands that
 * table out for the rest of the process. Load opens the library through posix::LoadLibraryApi with
 * BindAll as the binder, then turns off the library's SIGPIPE handling; LoadApi keeps Load's
 * outcome, null included, in a function-local static.
 */
#include "platform/x11/DBusLibrary.h"

#include "platform/posix/SharedLibrary.h"

namespace dbus {
namespace {

using posix::BindSymbol;

bool BindAll(void* library, Api& api) {
  // The && chain stops at the first symbol that cannot be bound and reports false; each library
  // name binds the Api field of the same meaning, so a field added to Api needs its own line here.
  return BindSymbol(library, "dbus_error_init", api.error_init) &&
         BindSymbol(library, "dbus_error_free", api.error_free) &&
         BindSymbol(library, "dbus_connection_set_change_sigpipe",
                    api.connection_set_change_sigpipe) &&
         BindSymbol(library, "dbus_connection_open_private", api.connection_open_private) &&
         BindSymbol(library, "dbus_connection_close", api.connection_close) &&
         BindSymbol(library, "dbus_connection_unref", api.connection_unref) &&
         BindSymbol(library, "dbus_connection_set_exit_on_disconnect",
                    api.connection_set_exit_on_disconnect) &&
         BindSymbol(library, "dbus_connection_get_unix_fd", api.connection_get_unix_fd) &&
         BindSymbol(library, "dbus_connection_read_write", api.connection_read_write) &&
         BindSymbol(library, "dbus_connection_dispatch", api.connection_dispatch) &&
         BindSymbol(library, "dbus_connection_add_filter", api.connection_add_filter) &&
         BindSymbol(library, "dbus_connection_send", api.connection_send) &&
         BindSymbol(library, "dbus_connection_has_messages_to_send",
                    api.connection_has_messages_to_send) &&
         BindSymbol(library, "dbus_connection_get_is_connected", api.connection_get_is_connected) &&
         BindSymbol(library, "dbus_message_new_method_call", api.message_new_method_call) &&
         BindSymbol(library, "dbus_message_new_method_return", api.message_new_method_return) &&
         BindSymbol(library, "dbus_message_new_error", api.message_new_error) &&
         BindSymbol(library, "dbus_message_new_signal", api.message_new_signal) &&
         BindSymbol(library, "dbus_message_unref", api.message_unref) &&
         BindSymbol(library, "dbus_message_get_type", api.message_get_type) &&
         BindSymbol(library, "dbus_message_get_path", api.message_get_path) &&
         BindSymbol(library, "dbus_message_get_interface", api.message_get_interface) &&
         BindSymbol(library, "dbus_message_get_member", api.message_get_member) &&
         BindSymbol(library, "dbus_message_get_signature", api.message_get_signature) &&
         BindSymbol(library, "dbus_message_get_reply_serial", api.message_get_reply_serial) &&
         BindSymbol(library, "dbus_message_get_no_reply", api.message_get_no_reply) &&
         BindSymbol(library, "dbus_message_iter_init", api.message_iter_init) &&
         BindSymbol(library, "dbus_message_iter_init_append", api.message_iter_init_append) &&
         BindSymbol(library, "dbus_message_iter_get_arg_type", api.message_iter_get_arg_type) &&
         BindSymbol(library, "dbus_message_iter_get_basic", api.message_iter_get_basic) &&
         BindSymbol(library, "dbus_message_iter_next", api.message_iter_next) &&
         BindSymbol(library, "dbus_message_iter_recurse", api.message_iter_recurse) &&
         BindSymbol(library, "dbus_message_iter_append_basic", api.message_iter_append_basic) &&
         BindSymbol(library, "dbus_message_iter_open_container", api.message_iter_open_container) &&
         BindSymbol(library, "dbus_message_iter_close_container", api.message_iter_close_container);
}

const Api* Load() {
  // Static, so the returned address stays valid after Load returns; LoadApi runs Load only once,
  // so the table is filled once.
  static Api api{};
  // Null when the library or any of its symbols is missing; the SIGPIPE call below then never
  // runs.
  if (!posix::LoadLibraryApi("libdbus-1.so.3", api, BindAll)) return nullptr;
  // The library would otherwise ignore SIGPIPE for the whole process, and the programs the
  // menu starts would inherit that.
  api.connection_set_change_sigpipe(0);
  return &api;
}

}  // namespace

const Api* LoadApi() {
  // The initializer runs once even when several threads call first at the same time, and a failed
  // load stays null for good: it is never retried.
  static const Api* const api = Load();
  return api;
}

}  // namespace dbus
