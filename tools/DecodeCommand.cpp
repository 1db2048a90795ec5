// autorun-tool decode: loads a picture exactly as the launcher would and writes it as PNG.
#include <charconv>
#include <cstdio>
#include <optional>

#include "Commands.h"
#include "base/AsciiCase.h"
#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Icon.h"
#include "platform/png/Png.h"

namespace {

// The parsed words: input and output paths, plus the size and screen depth given to an icon before
// it loads (both default to 32). The two numbers are used only for .ico and .cur input.
struct DecodeOptions {
  std::string Input;
  std::string Output;
  int Size = 32;
  int ScreenBitsPerPixel = 32;
};

// Accepts the whole text as a decimal int within low to high inclusive. Trailing characters, a
// leading plus, no digits or an int overflow give nothing; for example "32x" fails the end check.
std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<DecodeOptions> ParseOptions(const std::vector<std::string>& args) {
  DecodeOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--size" || arg == "--screen-bpp") {
      // A numeric option as the last word has no value and is a usage error.
      if (i + 1 == args.size()) return std::nullopt;
      const auto value =
          arg == "--size" ? ParseNumber(args[++i], 1, 256) : ParseNumber(args[++i], 1, 32);
      if (!value) return std::nullopt;
      (arg == "--size" ? options.Size : options.ScreenBitsPerPixel) = *value;
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  // There must be exactly two plain words, input then output.
  if (positional.size() != 2) return std::nullopt;
  options.Input = positional[0];
  options.Output = positional[1];
  return options;
}

// The launcher knows a picture's kind from its role; here the name tells it.
bool IsIconFileName(std::string_view name) {
  // The ending is matched in any ASCII case, so "ICON.ICO" is an icon.
  return EndsWithIgnoringAsciiCase(name, ".ico") || EndsWithIgnoringAsciiCase(name, ".cur");
}

int WriteRgba(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
  std::string error;
  // The row stride is the width times 4 bytes, computed as ptrdiff_t so the product is not formed
  // in int.
  if (!WritePng(path, width, height, rgba.data(), std::ptrdiff_t{width} * 4, error)) {
    std::fprintf(stderr, "autorun-tool: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

int DecodeBitmap(const DecodeOptions& options) {
  TBitmap bitmap;
  bitmap.LoadFromFile(options.Input);
  // An empty bitmap is reported on standard output, writes no file and counts as success.
  if (bitmap.Empty()) {
    std::printf("empty\n");
    return 0;
  }
  const Surface& pixels = bitmap.Pixels();
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.Pixels().size() * 4);
  for (std::uint32_t p : pixels.Pixels()) {
    // Bitmap pixels carry no alpha here, so each pixel is written fully opaque.
    rgba.insert(rgba.end(), {PixelRed(p), PixelGreen(p), PixelBlue(p), 255});
  }
  return WriteRgba(options.Output, pixels.Width(), pixels.Height(), rgba);
}

int DecodeIcon(const DecodeOptions& options) {
  TIcon icon;
  icon.SetSize(options.Size, options.Size);
  icon.SetScreenBitsPerPixel(options.ScreenBitsPerPixel);
  icon.LoadFromFile(options.Input);
  // With no picture, the icon case is reported like an empty bitmap: no file and status 0.
  const TIconPicture* picture = icon.Picture();
  if (!picture) {
    std::printf("empty\n");
    return 0;
  }
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < picture->Height(); ++y) {
    for (int x = 0; x < picture->Width(); ++x) {
      const std::uint32_t p = picture->Color.Pixel(x, y);
      // Alpha comes from the icon picture's own per-pixel value, unlike the bitmap path.
      rgba.insert(rgba.end(), {PixelRed(p), PixelGreen(p), PixelBlue(p), picture->AlphaAt(x, y)});
    }
  }
  return WriteRgba(options.Output, picture->Width(), picture->Height(), rgba);
}

}  // namespace

int DecodeCommand(const std::vector<std::string>& args) {
  const std::optional<DecodeOptions> options = ParseOptions(args);
  if (!options) return UsageError(DecodeUsage);
  try {
    // Only the input's name picks the decoder; its content is not examined here.
    return IsIconFileName(options->Input) ? DecodeIcon(*options) : DecodeBitmap(*options);
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s: %s\n", error.ClassName(), error.Message().c_str());
    return 1;
  }
}
