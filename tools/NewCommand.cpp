// autorun-tool new DIR --picture FILE [--entries N] [--force]: starts a menu in DIR: the
// picture copied in, and a menu.sfa with N entries stacked as a column of buttons on it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "MenuArguments.h"

#include "base/Exception.h"
#include "base/Geometry.h"
#include "base/Printable.h"
#include "check/ButtonGeometry.h"
#include "imaging/Bitmap.h"
#include "imaging/PictureReader.h"
#include "imaging/Stream.h"
#include "platform/CodePage.h"
#include "profile/Paths.h"

namespace {

namespace fs = std::filesystem;

// More would not be a menu one reads at a glance; a wider one is made in the editor.
constexpr int MaxNewEntries = 64;

// The parsed words: the target folder, the picture path, the button count (default 3) and whether
// files already there may be replaced.
struct NewOptions {
  std::string Dir;
  std::string Picture;
  int Entries = 3;
  bool Force = false;
};

// Accepts the whole text as a decimal in 1 to MaxNewEntries; "0", "65" and "3x" give nothing.
std::optional<int> EntryCount(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > MaxNewEntries) return std::nullopt;
  return value;
}

std::optional<NewOptions> ParseNewArguments(const std::vector<std::string>& args) {
  // The folder must be the first word and must not look like an option.
  if (args.empty() || args[0].empty() || args[0][0] == '-') return std::nullopt;
  NewOptions options;
  options.Dir = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    // A --picture or --entries with nothing after it falls to the final else and is a usage error.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--picture" && hasValue) {
      options.Picture = args[++i];
    } else if (args[i] == "--entries" && hasValue) {
      const std::optional<int> count = EntryCount(args[++i]);
      if (!count) return std::nullopt;
      options.Entries = *count;
    } else if (args[i] == "--force") {
      options.Force = true;
    } else {
      return std::nullopt;
    }
  }
  // --picture is required, and an empty value counts as missing.
  if (options.Picture.empty()) return std::nullopt;
  return options;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "autorun-tool: %s\n", Printable(message).c_str());
  return 1;
}

// The copy is named from the picture's content, not from its own extension. Anything the peek does
// not report as PNG or JPEG is named .bmp.
const char* PictureExtension(const std::string& path) {
  TFileStream stream(path);
  switch (PeekPictureFormat(stream)) {
    case TPictureFormat::Png:
      return ".png";
    case TPictureFormat::Jpeg:
      return ".jpg";
    case TPictureFormat::Bitmap:
      break;
  }
  return ".bmp";
}

// A column of buttons down the left of what the window's frame leaves in view: 200 by 28
// pixels (a 10-point caption fits them at 125 % scaling too) 8 apart, closer and nearer the
// edge where they would not fit, and only then lower. Nothing when not even 8 pixels a
// button are left.
struct ColumnSpacing {
  int Margin;
  int Gap;
};
// Spacings are tried in order until one gives full 28-pixel buttons, otherwise the last stays. For
// example, with 100 pixels visible height and 3 buttons: (100-24-16)/3 = 20, then (100-24-4)/3 =
// 24, then (100-16-4)/3 = 26, so 26 is kept.
constexpr ColumnSpacing ColumnSpacings[] = {{16, 8}, {16, 2}, {8, 2}};
constexpr int ButtonHeight = 28;

std::optional<std::vector<TRect>> ColumnOfButtons(TPoint picture, int count) {
  const TRect visible = FrameVisibleArea(picture);
  int margin = 0;
  int gap = 0;
  int height = 0;
  for (const ColumnSpacing spacing : ColumnSpacings) {
    // On a small picture the margin shrinks to an eighth of the visible width or height.
    margin = std::min({spacing.Margin, visible.Width() / 8, visible.Height() / 8});
    gap = spacing.Gap;
    // The buttons share what is left after both margins and the gaps, capped at 28. For example,
    // 400 pixels high with 3 buttons gives (400-32-16)/3 = 117, so the first spacing already fits.
    height = std::min(ButtonHeight, (visible.Height() - 2 * margin - (count - 1) * gap) / count);
    if (height == ButtonHeight) break;
  }
  const int width = std::min(200, visible.Width() - 2 * margin);
  // Too many buttons can drive the height to zero or below. Anything under 8 pixels either way is
  // reported by the caller as too small.
  if (height < 8 || width < 8) return std::nullopt;
  std::vector<TRect> buttons;
  for (int i = 0; i < count; ++i)
    buttons.push_back(Bounds(margin, margin + i * (height + gap), width, height));
  return buttons;
}

// Lines end in CR LF, and each key is preceded by a ; line explaining it to the menu's author.
std::string MenuText(const std::string& background, const std::vector<TRect>& buttons) {
  const std::string end = "\r\n";
  std::string text =
      "; The menu autorun shows: its picture with a button for each entry." + end +
      "; A line starting with ; is a comment." + end + "[Main]" + end + "; the window's title" +
      end + "AppName=Menu" + end + "; the window's face, a file beside this one: BMP, PNG or JPEG" +
      end + "Background=" + background + end + "; how many entries follow, [Prog_1] to [Prog_" +
      std::to_string(buttons.size()) + "]" + end + "ProgCount=" + std::to_string(buttons.size()) +
      end;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const TRect& r = buttons[i];
    // Sections are numbered from 1 up to ProgCount.
    const std::string n = std::to_string(i + 1);
    text += end + "[Prog_" + n + "]" + end + "; the button's left edge on the picture, in pixels" +
            end + "X=" + std::to_string(r.Left) + end + "; its top edge" + end +
            "Y=" + std::to_string(r.Top) + end + "; its width" + end +
            "Width=" + std::to_string(r.Width()) + end + "; its height" + end +
            "Height=" + std::to_string(r.Height()) + end +
            "; its caption: & underlines the next letter, whose key clicks the button" + end +
            "ButtonText=Entry &" + n + end +
            "; its caption's font: face, points, styles (BIUS), pitch, colour, character set" +
            end + "FontInfo=Arial,10,B,0,clBlack,0" + end +
            "; what a click opens, relative to this file's folder (. is the folder itself)" + end +
            "ExePath=." + end + "; 1 closes the menu once it has opened that" + end +
            "TerminateAfterStart=1" + end;
  }
  return text;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  // Any existing file is truncated.
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream << bytes;
  stream.close();
  // The stream's state after close tells whether both the write and the close succeeded.
  return static_cast<bool>(stream);
}

// The picture goes beside the menu unless it is there already.
std::optional<std::string> CopyPicture(const std::string& picture, const fs::path& target,
                                       bool force) {
  std::error_code error;
  // A target that is already the picture itself is left alone, even without --force.
  if (fs::exists(target, error) && fs::equivalent(FileSystemPath(picture), target, error))
    return std::nullopt;
  if (fs::exists(target, error) && !force)
    return Printable(target.string()) + " is there already; --force replaces it";
  // Overwriting is allowed here because the check above already refused an existing target without
  // --force.
  fs::copy_file(FileSystemPath(picture), target, fs::copy_options::overwrite_existing, error);
  if (error) return "cannot copy the picture to " + target.string() + ": " + error.message();
  return std::nullopt;
}

}  // namespace

int NewCommand(const std::vector<std::string>& args) {
  const std::optional<NewOptions> options = ParseNewArguments(args);
  if (!options) return UsageError(NewUsage);
  TBitmap picture;
  try {
    // The picture is decoded only to learn its size; a failure names the formats that are
    // accepted.
    picture.LoadFromFile(options->Picture);
  } catch (const Exception& error) {
    return Fail(options->Picture + " cannot be read as a picture (" + error.Message() +
                "); give a PNG, JPEG or uncompressed BMP file");
  }
  const TPoint size{picture.Width(), picture.Height()};
  const std::optional<std::vector<TRect>> buttons = ColumnOfButtons(size, options->Entries);
  if (!buttons) {
    return Fail(options->Picture + " (" + std::to_string(size.X) + " x " + std::to_string(size.Y) +
                ") is too small for " + std::to_string(options->Entries) + " buttons");
  }
  const fs::path dir = FileSystemPath(options->Dir);
  std::error_code error;
  // Errors from creating the folder are not looked at; the is_directory check that follows
  // decides.
  fs::create_directories(dir, error);
  if (!fs::is_directory(dir, error)) return Fail(options->Dir + " is no folder");
  const std::string menuFile = NormalDir(options->Dir) + "menu.sfa";
  // The menu file is checked before the copy, so a refused run copies no picture.
  if (ExistsOnDisk(menuFile) && !options->Force)
    return Fail(menuFile + " is there already; --force replaces it");
  // The copy is always named background plus the extension found from its content.
  const std::string background = std::string("background") + PictureExtension(options->Picture);
  if (const std::optional<std::string> failure =
          CopyPicture(options->Picture, dir / background, options->Force))
    return Fail(*failure);
  // The menu file is written last, after the picture it names is in place.
  if (!WriteFile(FileSystemPath(menuFile), MenuText(background, *buttons)))
    return Fail("cannot write " + menuFile);
  std::printf("made %s: %d buttons on %s (%d x %d)\nnext: autorun-tool preview %s --edit\n",
              Printable(menuFile).c_str(), options->Entries, background.c_str(), size.X, size.Y,
              Printable(options->Dir).c_str());
  return 0;
}
