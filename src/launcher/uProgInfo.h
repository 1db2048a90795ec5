#pragma once

#include <cstdint>
#include <string>

#include "graphics/Color.h"
#include "graphics/Font.h"

// One menu entry: one button on the window and the file that it opens.
struct TProgInfo {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string ButtonText;
  TFont Font;
  TColor HighlightColor = 0;
  TColor TopContourColor = 0;
  TColor BottomContourColor = 0;
  std::string ExePath;
  std::string ExeCommandLine;
  std::string PreRunMessage;
  std::string AfterRunMessage;
  bool TerminateAfterStart = false;
};
