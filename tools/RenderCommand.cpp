// autorun-tool render DIR OUT.png [--state idle|hot:N|down:N] [--focus N] [--client WxH]
// [--dpi N] [--scale S] [--outline] [--lang TAG]: the launcher's window for the menu in DIR,
// drawn on the headless platform, as a PNG file; with --focus entry N with the keyboard focus
// and its cue; with --outline each button's rectangle and caption box drawn over it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "MenuArguments.h"

#include "app/Application.h"
#include "base/Exception.h"
#include "launcher/LauncherWindow.h"
#include "launcher/MenuScale.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/png/Png.h"
#include "preview/Outlines.h"
#include "profile/Paths.h"

namespace {

enum class ButtonLook { Idle, Hot, Down };

struct RenderOptions {
  std::string Dir;
  std::string Output;
  ButtonLook Look = ButtonLook::Idle;
  int Button = -1;
  std::optional<int> Focus;
  std::optional<TPoint> Client;
  int PixelsPerInch = 96;
  std::optional<TScale> Scale;
  bool Outline = false;
  std::string Language;
};

std::optional<int> Number(std::string_view text, int least) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least)
    return std::nullopt;
  return value;
}

bool ParseState(std::string_view text, RenderOptions& options) {
  if (text == "idle") return true;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view look = text.substr(0, colon);
  const std::optional<int> button = Number(text.substr(colon + 1), 0);
  if (!button || (look != "hot" && look != "down")) return false;
  options.Look = look == "hot" ? ButtonLook::Hot : ButtonLook::Down;
  options.Button = *button;
  return true;
}

bool ParseClient(std::string_view text, RenderOptions& options) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  const std::optional<int> width = Number(text.substr(0, x), 0);
  const std::optional<int> height = Number(text.substr(x + 1), 0);
  if (!width || !height) return false;
  options.Client = TPoint{*width, *height};
  return true;
}

bool ParseOption(const std::string& name, const std::string& value, RenderOptions& options) {
  if (name == "--state") return ParseState(value, options);
  if (name == "--client") return ParseClient(value, options);
  if (name == "--focus") {
    options.Focus = Number(value, 0);
    return options.Focus.has_value();
  }
  if (name == "--dpi") {
    const std::optional<int> dpi = Number(value, 1);
    if (dpi) options.PixelsPerInch = *dpi;
    return dpi.has_value();
  }
  if (name == "--lang") {
    const std::optional<std::string> tag = LanguageArgument(value);
    if (tag) options.Language = *tag;
    return tag.has_value();
  }
  if (name == "--scale") {
    options.Scale = ParseScale(value);
    return options.Scale.has_value();
  }
  return false;
}

std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& args) {
  RenderOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--outline") {
      options.Outline = true;
    } else if (args[i].starts_with("--")) {
      if (i + 1 >= args.size() || !ParseOption(args[i], args[i + 1], options)) return std::nullopt;
      ++i;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2 || positional[0].empty()) return std::nullopt;
  options.Dir = positional[0];
  options.Output = positional[1];
  return options;
}

// The buttons are the template and the buttons it owns; Tag is the entry's index.
TSkinSpeedButton* FindButton(TLauncherWindow& form, int tag) {
  if (form.TemplateButton->Tag() == tag) return form.TemplateButton;
  for (int i = 0; i < form.TemplateButton->ComponentCount(); ++i) {
    auto* button = dynamic_cast<TSkinSpeedButton*>(form.TemplateButton->Components(i));
    if (button && button->Tag() == tag) return button;
  }
  return nullptr;
}

bool ApplyLook(TLauncherWindow& form, const RenderOptions& options) {
  if (options.Look == ButtonLook::Idle) return true;
  TSkinSpeedButton* button = FindButton(form, options.Button);
  if (!button) return false;
  button->SetMouseOver(true);
  button->StateChange(options.Look == ButtonLook::Hot ? bsMouseOver : bsDown);
  return true;
}

// The cue shows as after the first key: the state a keyboard user sees.
bool ApplyFocus(TLauncherWindow& form, const RenderOptions& options) {
  if (!options.Focus) return true;
  TEntryFocus& focus = form.EntryFocus();
  if (!focus.IsFocusable(*options.Focus)) return false;
  focus.FocusEntry(*options.Focus);
  focus.ShowCue();
  return true;
}

int WriteClient(const HeadlessPlatform& platform, const TLauncherWindow& form,
                const std::string& path, const RenderOptions& options) {
  const HeadlessPlatform::WindowState& state = platform.State(form.Handle());
  std::vector<std::uint32_t> pixels = state.Pixels;
  if (options.Outline)
    DrawOutlines(PixelView{pixels.data(), state.PixelWidth, state.PixelHeight, state.PixelWidth},
                 form.Menu(), form.Scale(), form.LayoutDensity());
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() * 4);
  for (std::uint32_t pixel : pixels) {
    rgba.insert(rgba.end(),
                {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                 static_cast<std::uint8_t>(pixel), 0xFF});
  }
  std::string error;
  if (state.PixelWidth <= 0 || state.PixelHeight <= 0) {
    std::fprintf(stderr, "autorun-tool: the window has no client area to render\n");
    return 1;
  }
  if (!WritePng(path, state.PixelWidth, state.PixelHeight, rgba.data(),
                std::ptrdiff_t{state.PixelWidth} * 4, error)) {
    std::fprintf(stderr, "autorun-tool: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

int Render(HeadlessPlatform& platform, const RenderOptions& options) {
  TApplication application;
  TLauncherWindow* form =
      CreateLauncherWindow(application, NormalDir(options.Dir) + "menu.sfa", options.Scale);
  if (options.Client) {
    form->SetClientWidth(options.Client->X);
    form->SetClientHeight(options.Client->Y);
  }
  form->Show();
  application.ProcessMessages();
  if (!ApplyLook(*form, options)) {
    std::fprintf(stderr, "autorun-tool: the menu has no button %d\n", options.Button);
    return 2;  // the state asked for names no button: a usage error
  }
  if (!ApplyFocus(*form, options)) {
    std::fprintf(stderr, "autorun-tool: the menu has no button %d that can take the focus\n",
                 *options.Focus);
    return 1;
  }
  application.ProcessMessages();
  return WriteClient(platform, *form, options.Output, options);
}

// A screen large enough for any picture, so the window is never pushed around; no frame, so
// the client area is the picture's size; the cursor far outside, so nothing is hot by chance.
void SetUpScreen(HeadlessPlatform& platform, const RenderOptions& options) {
  platform.SetMonitors({TRect{0, 0, 65536, 65536}});
  platform.SetDefaultFrame(FrameExtents{}, FrameExtents{});
  platform.SetPixelsPerInch(options.PixelsPerInch);
  platform.SetCursorPos(TPoint{-100000, -100000});
}

}  // namespace

int RenderCommand(const std::vector<std::string>& args) {
  const std::optional<RenderOptions> options = ParseArguments(args);
  if (!options) return UsageError(RenderUsage);
  HeadlessPlatform platform;
  // Current first: the font defaults read the system code page from it.
  CurrentPlatformScope current(platform);
  SetUpScreen(platform, *options);
  UseLanguage(options->Language);
  int status = 1;
  try {
    status = Render(platform, *options);
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", AddFullStop(error.Message()).c_str());
  }
  return status;
}
