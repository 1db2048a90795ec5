#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Surface.h"
#include "imaging/BitmapInfo.h"
#include "imaging/Graphic.h"

// A decoded bitmap file, shared by reference between the pictures that show it.
struct TBitmapImage {
  TBitmapInfo Info;
  // The picture, top row first, as 0x00RRGGBB.
  Surface Pixels;
  // The file's colour table (at most 256 entries) as 0x00RRGGBB; empty when it had none.
  std::vector<std::uint32_t> ColorTable;
};

// Reads a picture file from the stream's position: PNG or JPEG when its first bytes say so,
// a bitmap file otherwise. Transparent pixels of a PNG are composed over backdrop
// (0x00RRGGBB). Returns nothing for an empty stream. Raises EReadError, EInvalidGraphic or
// EOutOfMemory; the stream is then left wherever the failure found it.
std::shared_ptr<const TBitmapImage> ReadBitmapImage(TStream& stream,
                                                    std::uint32_t backdrop = 0xC0C0C0);

// A bitmap picture. Copies share their image.
class TBitmap : public TGraphic {
 public:
  // The colour transparent pixels of a PNG are composed over at load: the face colour of the
  // window that shows the picture.
  void SetBackdrop(TColor color) { Backdrop_ = color; }
  // Loads the rest of the stream as a picture file (see ReadBitmapImage). An empty stream makes the
  // bitmap empty, without a change notification. A load that raises leaves the bitmap as it was.
  void LoadFromStream(TStream& stream) override;
  // Shares source's image and tells of the change.
  void Assign(const TBitmap& source);
  // Replaces the picture by itself at width by height (ResampleAreaAverage), and tells of
  // the change; an empty bitmap stays empty.
  void Resample(int width, int height);

  int Width() const override;
  int Height() const override;
  bool Empty() const override { return !Image_; }

  // Nothing while the bitmap is empty.
  const std::shared_ptr<const TBitmapImage>& Image() const { return Image_; }
  // The picture; an empty surface while the bitmap is empty.
  const Surface& Pixels() const;

 private:
  std::shared_ptr<const TBitmapImage> Image_;
  TColor Backdrop_ = clBtnFace;
};
