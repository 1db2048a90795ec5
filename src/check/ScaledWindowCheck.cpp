// Whether the window, scaled for a dense screen, still fits such a screen.
#include <string>

#include "check/CheckContext.h"
#include "launcher/MenuScale.h"

namespace {

// A full-HD screen, the most common at 150 % scaling and up, less a 40-pixel task bar.
constexpr TPoint CommonScaledRoom{1920, 1040};

std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// "2", "1.5", "1.25": the factor as the Scale key writes it.
std::string FactorText(const TScale& scale) {
  // Hundredths are computed in 64 bits and truncated. For example, 3/2 gives 150 and "1.5", 5/4
  // gives 125 and "1.25", 2/1 gives 200 and "2", and 4/3 gives 133 and "1.33". A second digit of
  // zero is dropped.
  const std::int64_t hundredths = std::int64_t{scale.Num} * 100 / scale.Den;
  std::string text = std::to_string(hundredths / 100);
  const std::int64_t rest = hundredths % 100;
  if (rest == 0) return text;
  text += '.';
  text += static_cast<char>('0' + rest / 10);
  if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  return text;
}

}  // namespace

void CheckScaledWindow(TCheckContext& context) {
  // Without a known picture size there is nothing to scale, so the check reports nothing.
  if (!context.PictureSize) return;
  const TPoint picture = *context.PictureSize;
  const int pixelsPerInch = context.Options().PixelsPerInch;
  const TScale scale = MenuScale(context.Menu(), pixelsPerInch);
  // A factor of one leaves the picture as drawn, and a scaled picture that fits the room needs no
  // warning.
  if (scale.IsOne() || ScaledPictureFits(picture, scale, CommonScaledRoom)) return;
  const TScale fitting = FittingScale(picture, scale, CommonScaledRoom);
  // The warning goes on the Scale line when the file has one, and on the Background line
  // otherwise.
  const int line = context.KeyLine("Main", "Scale") ? context.LineFor("Main", "Scale")
                                                    : context.LineFor("Main", "Background");
  // The room is divided by the factor in 64 bits. At 3/2 this gives 1920*2/3 = 1280 and 1040*2/3 =
  // 693, the size the message names as keeping the factor.
  const int keptWidth = static_cast<int>(std::int64_t{CommonScaledRoom.X} * scale.Den / scale.Num);
  const int keptHeight = static_cast<int>(std::int64_t{CommonScaledRoom.Y} * scale.Den / scale.Num);
  context.Report(
      line, TSeverity::Warning,
      "at " + std::to_string(pixelsPerInch) + " pixels per inch the window is scaled by " +
          FactorText(scale) + " to " + SizeText(scale.Apply(picture.X), scale.Apply(picture.Y)) +
          ", larger than the room on a common screen of that density (1920x1080 less a task bar: " +
          SizeText(CommonScaledRoom.X, CommonScaledRoom.Y) +
          "), so there the launcher scales it by " + FactorText(fitting) + " only (" +
          SizeText(fitting.Apply(picture.X), fitting.Apply(picture.Y)) +
          "); a picture of at most " + SizeText(keptWidth, keptHeight) + " keeps the factor " +
          FactorText(scale));
}
