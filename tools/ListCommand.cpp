// autorun-tool list PATH [--dpi N] [--system linux|windows] [--lang TAG]: the menu model as one
// JSON object, with the values the launcher uses on that system.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "Json.h"
#include "MenuArguments.h"
#include "check/ButtonGeometry.h"
#include "graphics/Font.h"
#include "launcher/Menu.h"
#include "launcher/MenuScale.h"
#include "profile/ColorText.h"
#include "profile/FontText.h"
#include "profile/KeyChoice.h"

namespace {

const char* SystemName(TMenuSystem system) {
  return system == msWindows ? "windows" : "linux";
}

// How the launcher shows the menu on the screen asked for.
struct ScreenView {
  TScale Scale;
  int LayoutPixelsPerInch = DesignPixelsPerInch;
};

// The factor as a decimal number: 2, 1.5.
std::string ScaleText(const TScale& scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(scale.Num) / scale.Den);
  return text;
}

std::string RectJson(const TRect& r) {
  return JsonObject(teAnsi)
      .Number("Left", r.Left)
      .Number("Top", r.Top)
      .Number("Width", r.Width())
      .Number("Height", r.Height())
      .Finish();
}

std::string FontJson(const TFont& font, TTextEncoding encoding, const ScreenView& view) {
  return JsonObject(encoding)
      .Text("Name", font.Name())
      .Number("Size", font.Size())
      .Number("Height", LayoutFontHeight(font, view.LayoutPixelsPerInch))
      .Text("Style", FontStylesToString(font.Style()))
      .Number("Pitch", font.Pitch())
      .Text("Color", ColorToStr(font.Color()))
      .Number("Charset", font.Charset())
      .Finish();
}

const char* ActionName(TEntryAction action) {
  switch (action) {
    case eaClose:
      return "Close";
    case eaNone:
      return "None";
    case eaOpen:
      break;
  }
  return "Open";
}

std::string EntryJson(const TMenuEntry& entry, TTextEncoding encoding, const ScreenView& view) {
  return JsonObject(encoding)
      .Number("X", entry.X)
      .Number("Y", entry.Y)
      .Number("Width", entry.Width)
      .Number("Height", entry.Height)
      .Raw("Window", RectJson(view.Scale.Apply(ButtonRect(entry))))
      .Text("ButtonText", entry.ButtonText)
      .Text("Hint", entry.Hint)
      .Raw("Font", FontJson(entry.Font, encoding, view))
      .Text("HighlightColor", ColorToStr(entry.HighlightColor))
      .Text("TopContourColor", ColorToStr(entry.TopContourColor))
      .Text("BottomContourColor", ColorToStr(entry.BottomContourColor))
      .Path("ExePath", entry.ExePath)
      .Text("ExeCommandLine", entry.ExeCommandLine)
      .Text("PreRunMessage", entry.PreRunMessage)
      .Text("AfterRunMessage", entry.AfterRunMessage)
      .Bool("TerminateAfterStart", entry.TerminateAfterStart)
      .Bool("Visible", entry.Visible)
      .Bool("IsLink", entry.IsLink)
      .Raw("Action", std::string("\"") + ActionName(entry.Action) + "\"")
      .Finish();
}

// The languages the menu has values in or offers, as first written ("pt_BR" as "pt-BR"), each
// once whatever its spelling: the offered ones first, in their order.
std::vector<std::string> WrittenLanguages(const TMenu& menu) {
  std::vector<std::string> written;
  std::vector<std::string> tags;
  const auto add = [&](std::string name) {
    const std::optional<std::string> tag = LanguageTagOf(name);
    if (!tag || std::find(tags.begin(), tags.end(), *tag) != tags.end()) return;
    tags.push_back(*tag);
    std::replace(name.begin(), name.end(), '_', '-');
    written.push_back(std::move(name));
  };
  for (const std::string& name : LanguageList(menu.Ini().ReadString("Main", "Languages", "")))
    add(name);
  if (const std::optional<TProfileScan> scan = menu.Ini().Scan()) {
    for (const TProfileLine& line : scan->Lines) {
      const std::string name(line.Name);
      const std::size_t dot = name.rfind('.');
      if (line.Kind != plKey || dot == std::string::npos || dot == 0) continue;
      if (IsLanguageTag(std::string_view(name).substr(dot + 1))) add(name.substr(dot + 1));
    }
  }
  return written;
}

// The first of the languages the values are looked for under that the menu has: the one its
// reader sees where every value has it; empty when the menu shows its plain keys.
std::string ChosenLanguage(const TMenu& menu, const std::vector<std::string>& written) {
  for (const std::string& wanted : menu.Languages()) {
    for (const std::string& name : written) {
      if (LanguageTagOf(name) == wanted) return name;
    }
  }
  return "";
}

std::string TextArray(const std::vector<std::string>& texts, TTextEncoding encoding) {
  std::string json = "[";
  for (const std::string& text : texts) {
    if (json.size() > 1) json += ",";
    json += JsonString(text, encoding);
  }
  return json + "]";
}

// The menu's members up to the opening of its items, which follow one by one: written as they
// are made, a large menu's listing is never held whole.
std::string MenuJsonHead(const TMenu& menu, TMenuSystem system, const ScreenView& view) {
  const TTextEncoding encoding = menu.Encoding();
  const std::vector<std::string> languages = WrittenLanguages(menu);
  std::string head = JsonObject(encoding)
                         .Path("FileName", menu.FileName())
                         .Path("Dir", menu.Dir())
                         .Raw("Encoding", std::string("\"") + EncodingName(encoding) + "\"")
                         .Raw("System", std::string("\"") + SystemName(system) + "\"")
                         .Text("AppName", menu.AppName())
                         .Text("AppTaskName", menu.AppTaskName())
                         .Path("Background", menu.Background())
                         .Path("Icon", menu.Icon())
                         .Number("ProgCount", menu.ProgCount())
                         .Raw("Scale", ScaleText(view.Scale))
                         .Raw("Languages", TextArray(languages, teAnsi))
                         .Text("Language", ChosenLanguage(menu, languages))
                         .Raw("Items", "[")
                         .Finish();
  head.pop_back();  // the object's closing brace comes after the items
  return head;
}

void WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteMenuJson(const TMenu& menu, TMenuSystem system, const ScreenView& view) {
  WriteOut(MenuJsonHead(menu, system, view));
  bool first = true;
  for (const auto& entry : menu.Items()) {
    if (!first) WriteOut(",");
    first = false;
    WriteOut(EntryJson(*entry, menu.Encoding(), view));
  }
  WriteOut("]}\n");
}

}  // namespace

int ListCommand(const std::vector<std::string>& args) {
  const std::optional<MenuArguments> options = ParseMenuArguments(args, false, true);
  if (!options) return UsageError(ListUsage);
  const std::string fileName = MenuFileName(options->Path);
  if (!ExistsOnDisk(fileName)) {
    std::fprintf(stderr, "autorun-tool: no menu file at %s\n", fileName.c_str());
    return 1;
  }
  SetScreenFontDefaults(options->PixelsPerInch);
  UseLanguage(options->Language);
  const TMenu menu(fileName, options->System);
  ScreenView view;
  view.Scale = MenuScale(menu, options->PixelsPerInch);
  view.LayoutPixelsPerInch = LayoutPixelsPerInch(options->PixelsPerInch, view.Scale);
  WriteMenuJson(menu, options->System, view);
  return 0;
}
