#pragma once

#include <string>

#include "profile/ProfileText.h"

// A JSON string of menu text: 8-bit text writes each byte 0x80-0xFF as its own code point;
// UTF-8 text passes whole characters, and a byte that is no part of one is written like
// 8-bit text.
std::string JsonString(const std::string& text, TTextEncoding encoding);

// Builds one JSON object, member by member, in the order given.
class JsonObject {
 public:
  explicit JsonObject(TTextEncoding encoding) : Encoding_(encoding) {}
  JsonObject& Raw(const char* key, const std::string& value) {
    Text_ += (Text_.empty() ? "{\"" : ",\"") + std::string(key) + "\":" + value;
    return *this;
  }
  JsonObject& Text(const char* key, const std::string& value) {
    return Raw(key, JsonString(value, Encoding_));
  }
  // A path is in the paths' code page, UTF-8 on both systems, whatever the menu's text is in.
  JsonObject& Path(const char* key, const std::string& value) {
    return Raw(key, JsonString(value, teUtf8));
  }
  JsonObject& Number(const char* key, long long value) { return Raw(key, std::to_string(value)); }
  JsonObject& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
  std::string Finish() const { return Text_.empty() ? "{}" : Text_ + "}"; }

 private:
  TTextEncoding Encoding_;
  std::string Text_;
};
