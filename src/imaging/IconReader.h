#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Surface.h"

// The icon as the platform shows it: colour pixels and a coverage plane of the same size
// (0 transparent to 255 opaque, row by row). The AND mask of an image becomes coverage 0 or
// 255; a 32-bit image that carries alpha uses its alpha instead.
struct TIconPicture {
  Surface Color;
  std::vector<std::uint8_t> Alpha;
  // The platform's default application icon (an icon file of type 0).
  bool IsStockIcon = false;
  // The chosen entry's size as its directory stores it: 0 stays 0 (no size recorded), while
  // the pixels of such a side are made at the format's 256.
  int RecordedWidth = 0;
  int RecordedHeight = 0;

  int Width() const { return Color.Width(); }
  int Height() const { return Color.Height(); }
  std::uint8_t AlphaAt(int x, int y) const {
    return Alpha[static_cast<std::size_t>(y) * Color.Width() + x];
  }
};

// What the screen and the caller ask of an icon.
struct TIconRequest {
  int Width = 32;
  int Height = 32;
  int ScreenBitsPerPixel = 32;
};

// One directory entry of an icon file.
struct TIconDirEntry {
  int Width = 0;
  int Height = 0;
  // The colour-count byte and the reserved byte after it, as one number.
  std::uint16_t Colors = 0;
  std::uint32_t ImageSize = 0;
  std::uint32_t ImageOffset = 0;

  // 0 stands for an unlimited count.
  std::int64_t ColorCount() const { return Colors == 0 ? 2147483647 : Colors; }
};

// The index of the entry that suits the request best; entry 0 when there are none.
std::size_t ChooseIconEntry(const std::vector<TIconDirEntry>& entries, int requestWidth,
                            int requestHeight, int screenBitsPerPixel);

// Makes the picture of an icon file, or of a PNG file, held in bytes (an icon file's type
// checked here again). Raises
// EInvalidGraphic "Icon image is not valid" for a type of 2 or more, and EOutOfResources when
// the chosen image cannot be made.
TIconPicture MakeIconPicture(const std::vector<std::uint8_t>& bytes, const TIconRequest& request);

// The picture shown for an icon file of type 0: the default application icon.
TIconPicture DefaultApplicationIcon(int width, int height);
