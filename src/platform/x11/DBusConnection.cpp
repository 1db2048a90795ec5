/*
 * Wraps the loaded D-Bus library in a connection that never blocks, plus checked argument writers
 * and readers. Writer and Reader walk a message's arguments through a library iterator, and
 * nesting uses a second iterator inside the first. Connection keys each sent call by its serial in
 * Pending_; Pump reads, writes and dispatches, and the filter added in Open passes every incoming
 * message to Handle, which runs reply handlers and answers calls through OnCall_. Library()
 * dereferences LoadApi, so the free functions, Writer and Reader need the library already loaded.
 */
#include "platform/x11/DBusConnection.h"

#include <cstring>

namespace dbus {
namespace {

const Api& Library() {
  return *LoadApi();
}

// The length of the UTF-8 sequence at text[at], 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  if (first == 0) return 0;
  if (first < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // The lead byte fixes the length and supplies the top bits: 110xxxxx starts two bytes, 1110xxxx
  // three, 11110xxx four; a continuation byte or 11111xxx starts nothing.
  if ((first & 0xE0) == 0xC0) {
    length = 2;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of text is refused, e.g. E2 82 as the last two bytes of a
  // three-byte form.
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Refuses overlong forms and anything past U+10FFFF: C0 80 decodes to 0, below the two-byte
  // minimum 0x80. The next line also refuses surrogates D800 to DFFF and U+FFFE and U+FFFF.
  static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < Smallest[length] || code > 0x10FFFF) return 0;
  if ((code & 0xFFFFF800) == 0xD800 || code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

}  // namespace

// Copies each valid sequence whole and replaces each offending byte (NUL included) by the three
// bytes of U+FFFD, then resumes one byte on: 61 FF 62 becomes 61 EF BF BD 62.
std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = SequenceLength(text, at)) {
      valid.append(text.substr(at, length));
      at += length;
    } else {
      valid.append("\xEF\xBF\xBD");
      ++at;
    }
  }
  return valid;
}

// Splits at each ';' and needs every entry to start with unix:, so an empty entry as in
// unix:a;;unix:b fails, while a single trailing ';' ends the loop with true.
bool IsLocalAddress(std::string_view address) {
  if (address.empty()) return false;
  while (!address.empty()) {
    const std::size_t end = address.find(';');
    if (!address.substr(0, end).starts_with("unix:")) return false;
    if (end == std::string_view::npos) break;
    address.remove_prefix(end + 1);
  }
  return true;
}

void MessageUnref::operator()(DBusMessage* message) const {
  Library().message_unref(message);
}

MessagePtr NewCall(const char* destination, const char* path, const char* interface,
                   const char* member) {
  return MessagePtr(Library().message_new_method_call(destination, path, interface, member));
}

MessagePtr NewSignal(const std::string& path, const char* interface, const char* member) {
  return MessagePtr(Library().message_new_signal(path.c_str(), interface, member));
}

MessagePtr NewReturn(DBusMessage* call) {
  return MessagePtr(Library().message_new_method_return(call));
}

MessagePtr NewError(DBusMessage* call, const char* name, const char* text) {
  return MessagePtr(Library().message_new_error(call, name, text));
}

bool HasSignature(DBusMessage* message, const char* signature) {
  const char* actual = Library().message_get_signature(message);
  return actual && std::strcmp(actual, signature) == 0;
}

// Writer.

Writer::Writer(DBusMessage* message) {
  Library().message_iter_init_append(message, &Iter_);
}

void Writer::Int16(std::int16_t value) {
  // The append runs even after an earlier failure, and the && keeps Ok_ false once it has gone
  // false; the other appends work the same way.
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeInt16, &value) && Ok_;
}

void Writer::Int32(std::int32_t value) {
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeInt32, &value) && Ok_;
}

void Writer::UInt32(std::uint32_t value) {
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeUInt32, &value) && Ok_;
}

void Writer::Boolean(bool value) {
  // The wire boolean is 32 bits, so the library reads four bytes from this address.
  const std::uint32_t wire = value ? 1 : 0;
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeBoolean, &wire) && Ok_;
}

void Writer::Double(double value) {
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeDouble, &value) && Ok_;
}

void Writer::String(std::string_view value) {
  const std::string valid = ValidUtf8(value);
  const char* text = valid.c_str();
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeString, &text) && Ok_;
}

void Writer::ObjectPath(const std::string& path) {
  const char* text = path.c_str();
  Ok_ = Library().message_iter_append_basic(&Iter_, TypeObjectPath, &text) && Ok_;
}

void Writer::Container(int type, const char* signature, const std::function<void(Writer&)>& fill) {
  Writer inner;
  // On a refused open, fill never runs and nothing is appended.
  if (!Library().message_iter_open_container(&Iter_, type, signature, &inner.Iter_)) {
    Ok_ = false;
    return;
  }
  fill(inner);
  // Ok_ stays true only if the open, every append into inner and the close all succeeded.
  Ok_ = Library().message_iter_close_container(&Iter_, &inner.Iter_) && inner.Ok_ && Ok_;
}

// Reader.

Reader::Reader(DBusMessage* message) {
  HasArgs_ = Library().message_iter_init(message, &Iter_) != 0;
}

bool Reader::Basic(int type, void* value) {
  if (!HasArgs_ || Library().message_iter_get_arg_type(&Iter_) != type) return false;
  Library().message_iter_get_basic(&Iter_, value);
  // Steps past the argument; after the last one HasArgs_ turns false and every later read fails.
  HasArgs_ = Library().message_iter_next(&Iter_) != 0;
  return true;
}

std::optional<std::int32_t> Reader::Int32() {
  std::int32_t value = 0;
  if (!Basic(TypeInt32, &value)) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> Reader::UInt32() {
  std::uint32_t value = 0;
  if (!Basic(TypeUInt32, &value)) return std::nullopt;
  return value;
}

std::optional<bool> Reader::Boolean() {
  std::uint32_t value = 0;
  if (!Basic(TypeBoolean, &value)) return std::nullopt;
  return value != 0;
}

std::optional<std::string> Reader::String() {
  const char* value = nullptr;
  if (!Basic(TypeString, &value) || !value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> Reader::ObjectPath() {
  const char* value = nullptr;
  if (!Basic(TypeObjectPath, &value) || !value) return std::nullopt;
  return std::string(value);
}

bool Reader::Variant(Reader& inner) {
  return Enter(TypeVariant, inner);
}

bool Reader::Struct(Reader& inner) {
  return Enter(TypeStruct, inner);
}

bool Reader::Enter(int type, Reader& inner) {
  if (!HasArgs_ || Library().message_iter_get_arg_type(&Iter_) != type) return false;
  Library().message_iter_recurse(&Iter_, &inner.Iter_);
  // Type code 0 means no argument, so an empty container leaves inner with nothing to read.
  inner.HasArgs_ = Library().message_iter_get_arg_type(&inner.Iter_) != 0;
  HasArgs_ = Library().message_iter_next(&Iter_) != 0;
  return true;
}

// Connection.

std::unique_ptr<Connection> Connection::Open(const std::string& address, ReplyHandler hello) {
  const Api* api = LoadApi();
  if (!api || !IsLocalAddress(address)) return nullptr;
  DBusError error{};
  api->error_init(&error);
  DBusConnection* raw = api->connection_open_private(address.c_str(), &error);
  api->error_free(&error);
  if (!raw) return nullptr;
  // Made before the filter is added, so the filter's self pointer is this heap object, which stays
  // in place while the unique_ptr moves.
  auto connection = std::make_unique<Connection>(*api, raw);
  // A lost bus then shows up as Pump returning false instead of ending the process.
  api->connection_set_exit_on_disconnect(raw, 0);
  // If either step fails, the null return drops connection, and its destructor closes and releases
  // the raw connection; hello waits in Pending_ until a later Pump.
  if (!api->connection_add_filter(raw, &Connection::Filter, connection.get(), nullptr) ||
      !connection->Call(
          NewCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello"),
          std::move(hello)))
    return nullptr;
  return connection;
}

Connection::Connection(const Api& api, DBusConnection* connection)
    : Api_(api), Connection_(connection) {}

Connection::~Connection() {
  Api_.connection_close(Connection_);
  Api_.connection_unref(Connection_);
}

int Connection::Descriptor() const {
  int fd = -1;
  return Api_.connection_get_unix_fd(Connection_, &fd) ? fd : -1;
}

bool Connection::WantsToWrite() const {
  return Api_.connection_has_messages_to_send(Connection_) != 0;
}

bool Connection::Pump() {
  if (!Api_.connection_read_write(Connection_, 0)) return false;
  // Dispatch returns 0 while messages remain queued, so the loop hands each one to Handle and
  // stops when complete or short of memory.
  while (Api_.connection_dispatch(Connection_) == 0) {
  }
  return Api_.connection_get_is_connected(Connection_) != 0;
}

bool Connection::Call(MessagePtr call, ReplyHandler handler) {
  std::uint32_t serial = 0;
  // The serial is the key the reply carries back; no reply can arrive before the insertion, since
  // replies are dispatched only inside Pump. A failed send drops handler unrun.
  if (!call || !Api_.connection_send(Connection_, call.get(), &serial)) return false;
  Pending_[serial] = std::move(handler);
  return true;
}

bool Connection::Send(MessagePtr message) {
  return message && Api_.connection_send(Connection_, message.get(), nullptr);
}

int Connection::Filter(DBusConnection*, DBusMessage* message, void* self) {
  return static_cast<Connection*>(self)->Handle(message);
}

int Connection::Handle(DBusMessage* message) {
  const int type = Api_.message_get_type(message);
  // A reply to no pending serial is swallowed. The handler is moved out and erased before it runs,
  // so it may call Call again; an error reply reaches it as null.
  if (type == MethodReturn || type == Error) {
    const auto pending = Pending_.find(Api_.message_get_reply_serial(message));
    if (pending == Pending_.end()) return Handled;
    ReplyHandler handler = std::move(pending->second);
    Pending_.erase(pending);
    if (handler) handler(type == MethodReturn ? message : nullptr);
    return Handled;
  }
  if (type != MethodCall) return Handled;
  MessagePtr reply = OnCall_ ? OnCall_(message) : NewError(message, UnknownObject, "");
  // A caller that set the no-reply flag gets nothing, and reply is released unsent.
  if (reply && !Api_.message_get_no_reply(message)) Send(std::move(reply));
  return Handled;
}

}  // namespace dbus
