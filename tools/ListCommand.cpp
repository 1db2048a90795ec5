// autorun-tool list PATH [--dpi N]: the menu model as one JSON object.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "base/Utf8.h"
#include "graphics/Font.h"
#include "launcher/uMenuInfo.h"
#include "platform/Platform.h"
#include "profile/ColorText.h"
#include "profile/FontText.h"
#include "profile/Paths.h"

namespace {

constexpr char kUsage[] = "usage: autorun-tool list PATH [--dpi N]\n";

struct ListOptions {
  std::string Path;
  int PixelsPerInch = 96;
};

std::optional<int> PositiveNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<ListOptions> ParseArguments(const std::vector<std::string>& args) {
  ListOptions options;
  bool havePath = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dpi") {
      if (i + 1 >= args.size()) return std::nullopt;
      const std::optional<int> dpi = PositiveNumber(args[++i]);
      if (!dpi) return std::nullopt;
      options.PixelsPerInch = *dpi;
    } else if (!havePath && !args[i].empty() && args[i][0] != '-') {
      options.Path = args[i];
      havePath = true;
    } else {
      return std::nullopt;
    }
  }
  if (!havePath) return std::nullopt;
  return options;
}

bool ExistsOnDisk(const std::string& path) {
  const Platform& platform = Platform::Current();
  return platform.QueryFileStatus(platform.ResolvePath(path)).has_value();
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(Platform::Current().ResolvePath(path), error);
}

// A directory stands for the menu file in it.
std::string MenuFileName(const std::string& path) {
  if (!IsDirectory(path)) return path;
  return NormalDir(path) + "menu.sfa";
}

// ---- JSON ----

void AppendEscape(std::string& out, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", code);
  out += escape;
}

// 8-bit text writes each byte 0x80-0xFF as its own code point; UTF-8 text passes whole
// characters, and a byte that is no part of one is written like 8-bit text.
std::string JsonString(const std::string& text, TTextEncoding encoding) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\b')
      out += "\\b";
    else if (c == '\f')
      out += "\\f";
    else if (c < 0x20)
      AppendEscape(out, c);
    else if (c < 0x80)
      out += static_cast<char>(c);
    else if (const std::size_t length = encoding == teUtf8 ? Utf8SequenceLength(text, i) : 0) {
      out.append(text, i, length);
      i += length - 1;
    } else {
      AppendEscape(out, c);
    }
  }
  return out + "\"";
}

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
  JsonObject& Number(const char* key, long long value) { return Raw(key, std::to_string(value)); }
  JsonObject& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
  std::string Finish() const { return Text_.empty() ? "{}" : Text_ + "}"; }

 private:
  TTextEncoding Encoding_;
  std::string Text_;
};

std::string FontJson(const TFont& font, TTextEncoding encoding) {
  return JsonObject(encoding)
      .Text("Name", font.Name())
      .Number("Size", font.Size())
      .Number("Height", font.Height())
      .Text("Style", FontStylesToString(font.Style()))
      .Number("Pitch", font.Pitch())
      .Text("Color", ColorToStr(font.Color()))
      .Number("Charset", font.Charset())
      .Finish();
}

std::string EntryJson(const TProgInfo& entry, TTextEncoding encoding) {
  return JsonObject(encoding)
      .Number("X", entry.X)
      .Number("Y", entry.Y)
      .Number("Width", entry.Width)
      .Number("Height", entry.Height)
      .Text("ButtonText", entry.ButtonText)
      .Raw("Font", FontJson(entry.Font, encoding))
      .Text("HighlightColor", ColorToStr(entry.HighlightColor))
      .Text("TopContourColor", ColorToStr(entry.TopContourColor))
      .Text("BottomContourColor", ColorToStr(entry.BottomContourColor))
      .Text("ExePath", entry.ExePath)
      .Text("ExeCommandLine", entry.ExeCommandLine)
      .Text("PreRunMessage", entry.PreRunMessage)
      .Text("AfterRunMessage", entry.AfterRunMessage)
      .Bool("TerminateAfterStart", entry.TerminateAfterStart)
      .Finish();
}

std::string MenuJson(const TOrvaneInfo& menu) {
  const TTextEncoding encoding = menu.Encoding();
  std::string items = "[";
  for (const auto& entry : menu.Items()) {
    if (items.size() > 1) items += ",";
    items += EntryJson(*entry, encoding);
  }
  items += "]";
  return JsonObject(encoding)
      .Text("FileName", menu.FileName())
      .Text("Dir", menu.Dir())
      .Raw("Encoding", std::string("\"") + EncodingName(encoding) + "\"")
      .Text("AppName", menu.AppName())
      .Text("AppTaskName", menu.AppTaskName())
      .Text("Background", menu.Background())
      .Text("Icon", menu.Icon())
      .Number("ProgCount", menu.ProgCount())
      .Raw("Items", items)
      .Finish();
}

}  // namespace

int ListCommand(const std::vector<std::string>& args) {
  const std::optional<ListOptions> options = ParseArguments(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string fileName = MenuFileName(options->Path);
  if (!ExistsOnDisk(fileName)) {
    std::fprintf(stderr, "autorun-tool: no menu file at %s\n", fileName.c_str());
    return 1;
  }
  SetScreenFontDefaults(options->PixelsPerInch);
  const TOrvaneInfo menu(fileName);
  const std::string json = MenuJson(menu) + "\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
