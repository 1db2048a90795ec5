#include "platform/x11/DBusLibrary.h"

#include <dlfcn.h>

namespace dbus {
namespace {

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool BindAll(void* library, Api& api) {
  return Bind(library, "dbus_error_init", api.error_init) &&
         Bind(library, "dbus_error_free", api.error_free) &&
         Bind(library, "dbus_connection_set_change_sigpipe", api.connection_set_change_sigpipe) &&
         Bind(library, "dbus_connection_open_private", api.connection_open_private) &&
         Bind(library, "dbus_connection_close", api.connection_close) &&
         Bind(library, "dbus_connection_unref", api.connection_unref) &&
         Bind(library, "dbus_connection_set_exit_on_disconnect",
              api.connection_set_exit_on_disconnect) &&
         Bind(library, "dbus_connection_get_unix_fd", api.connection_get_unix_fd) &&
         Bind(library, "dbus_connection_read_write", api.connection_read_write) &&
         Bind(library, "dbus_connection_dispatch", api.connection_dispatch) &&
         Bind(library, "dbus_connection_add_filter", api.connection_add_filter) &&
         Bind(library, "dbus_connection_send", api.connection_send) &&
         Bind(library, "dbus_connection_has_messages_to_send",
              api.connection_has_messages_to_send) &&
         Bind(library, "dbus_connection_get_is_connected", api.connection_get_is_connected) &&
         Bind(library, "dbus_message_new_method_call", api.message_new_method_call) &&
         Bind(library, "dbus_message_new_method_return", api.message_new_method_return) &&
         Bind(library, "dbus_message_new_error", api.message_new_error) &&
         Bind(library, "dbus_message_new_signal", api.message_new_signal) &&
         Bind(library, "dbus_message_unref", api.message_unref) &&
         Bind(library, "dbus_message_get_type", api.message_get_type) &&
         Bind(library, "dbus_message_get_path", api.message_get_path) &&
         Bind(library, "dbus_message_get_interface", api.message_get_interface) &&
         Bind(library, "dbus_message_get_member", api.message_get_member) &&
         Bind(library, "dbus_message_get_signature", api.message_get_signature) &&
         Bind(library, "dbus_message_get_reply_serial", api.message_get_reply_serial) &&
         Bind(library, "dbus_message_get_no_reply", api.message_get_no_reply) &&
         Bind(library, "dbus_message_iter_init", api.message_iter_init) &&
         Bind(library, "dbus_message_iter_init_append", api.message_iter_init_append) &&
         Bind(library, "dbus_message_iter_get_arg_type", api.message_iter_get_arg_type) &&
         Bind(library, "dbus_message_iter_get_basic", api.message_iter_get_basic) &&
         Bind(library, "dbus_message_iter_next", api.message_iter_next) &&
         Bind(library, "dbus_message_iter_recurse", api.message_iter_recurse) &&
         Bind(library, "dbus_message_iter_append_basic", api.message_iter_append_basic) &&
         Bind(library, "dbus_message_iter_open_container", api.message_iter_open_container) &&
         Bind(library, "dbus_message_iter_close_container", api.message_iter_close_container);
}

const Api* Load() {
  void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static Api api{};
  if (!BindAll(library, api)) {
    dlclose(library);
    return nullptr;
  }
  // The library would otherwise ignore SIGPIPE for the whole process, and the programs the
  // menu starts would inherit that.
  api.connection_set_change_sigpipe(0);
  return &api;
}

}  // namespace

const Api* LoadApi() {
  static const Api* const api = Load();
  return api;
}

}  // namespace dbus
