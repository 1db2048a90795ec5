// autorun-tool list PATH [--dpi N] [--system linux|windows] [--lang TAG]: the menu model as one
// JSON object, with the values the launcher uses on that system.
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

std::string MenuJson(const TMenu& menu, TMenuSystem system, const ScreenView& view) {
  const TTextEncoding encoding = menu.Encoding();
  std::string items = "[";
  for (const auto& entry : menu.Items()) {
    if (items.size() > 1) items += ",";
    items += EntryJson(*entry, encoding, view);
  }
  items += "]";
  return JsonObject(encoding)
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
      .Raw("Items", items)
      .Finish();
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
  const std::string json = MenuJson(menu, options->System, view) + "\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
