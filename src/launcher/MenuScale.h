#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Scale.h"
#include "graphics/Font.h"
#include "launcher/Menu.h"

// The value of [Main] Scale: a whole number by the menu's integer rules ("2", "$2") or a
// decimal fraction ("1.5", "1,5"), from 1 to MaxScale. Nothing for any other text, which
// the menu then treats as absent.
std::optional<TScale> ParseScale(std::string_view text);

// The factor the launcher scales the window of menu by on a screen of pixelsPerInch:
// requested (autorun-tool's --scale) before the menu's Scale, before the screen's own
// (ScaleFor).
TScale MenuScale(const TMenu& menu, int pixelsPerInch,
                 std::optional<TScale> requested = std::nullopt);

// The pixel height a font read at its PixelsPerInch has at layoutPixelsPerInch: from its
// point size, so that a menu's font is exactly what it would be read on such a screen.
int LayoutFontHeight(const TFont& font, int layoutPixelsPerInch);

// No scaled picture is larger than this on either side, nor holds more pixels than the
// budget (128 MiB at four bytes a pixel), whatever the menu, the screen or the tool asks.
inline constexpr int MaxScaledPictureSide = 16384;
inline constexpr std::int64_t MaxScaledPicturePixels = std::int64_t{1} << 25;

// Whether a picture of size scaled by scale stays within room, MaxScaledPictureSide and
// MaxScaledPicturePixels.
bool ScaledPictureFits(TPoint size, const TScale& scale,
                       TPoint room = {MaxScaledPictureSide, MaxScaledPictureSide});

// The factor a picture of size is shown at: scale where it fits (ScaledPictureFits), else
// the largest half step below it that does, else 1.
TScale FittingScale(TPoint size, const TScale& scale,
                    TPoint room = {MaxScaledPictureSide, MaxScaledPictureSide});

// How the launcher's window shows a menu on a screen: the factor it scales the window by,
// the pixels per inch its captions are laid out at, and how its text is read.
struct TWindowLayout {
  TScale Scale;
  int LayoutPixelsPerInch = DesignPixelsPerInch;
  TTextEncoding Encoding = teAnsi;

  // The height an entry's font is laid out at.
  int FontHeight(const TFont& font) const;
};

// The layout of menu's window at pixelsPerInch, for a picture of pictureSize (at a lower
// factor when the scaled picture would not fit).
TWindowLayout WindowLayout(const TMenu& menu, int pixelsPerInch, TPoint pictureSize,
                           std::optional<TScale> requested = std::nullopt);
