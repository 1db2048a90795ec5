#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/Color.h"
#include "graphics/Font.h"

// What a button does beside its notices: opens its file or link (the default), closes the
// menu, or nothing more.
enum TEntryAction { eaOpen, eaClose, eaNone };

// One menu entry: one button on the window and the file that it opens.
struct TMenuEntry {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string ButtonText;
  // What the entry does, for a tooltip and for a screen reader; read like ButtonText.
  std::string Hint;
  TFont Font;
  TColor HighlightColor = 0;
  TColor TopContourColor = 0;
  TColor BottomContourColor = 0;
  // A file joined to the menu's folder, or a link (IsLink) as the menu wrote it.
  std::string ExePath;
  bool IsLink = false;
  std::string ExeCommandLine;
  std::string PreRunMessage;
  std::string AfterRunMessage;
  bool TerminateAfterStart = false;
  TEntryAction Action = eaOpen;
  // False when the menu leaves the entry's button out on the system it was read for.
  bool Visible = true;
};

// Whether the file's name marks a program for Windows (.exe, .msi, .bat, .cmd, .com, in any
// case).
bool IsWindowsProgram(std::string_view path);

// Whether an ExePath is a link the desktop opens as it is: "http://", "https://" or "mailto:"
// at its start, in any case.
bool IsLink(std::string_view value);

// The action an Action value names, without regard to case; Open for anything else.
TEntryAction ParseEntryAction(std::string_view value);
