#pragma once

#include <memory>
#include <optional>

#include "imaging/Graphic.h"
#include "imaging/IconReader.h"
#include "imaging/Stream.h"

// An icon file's bytes and, once made, its picture; shared by reference between icons.
struct TIconImage {
  TMemoryStream Bytes;
  std::optional<TIconPicture> Picture;
};

// An icon picture. The file is checked when loaded; its picture is made on first need.
class TIcon : public TGraphic {
 public:
  // Copies the rest of the stream and checks the icon header. A load that raises leaves the
  // icon as it was.
  void LoadFromStream(TStream& stream) override;
  // Shares source's image and tells of the change.
  void Assign(const TIcon& source);

  // The chosen image's recorded size once the picture is made; the standard icon size before,
  // and for a side recorded as 0.
  int Width() const override;
  int Height() const override;
  bool Empty() const override;

  // The size to choose an image for; 0 by 0 (the standard size) unless set before the
  // picture exists.
  void SetSize(int width, int height);
  int RequestedWidth() const { return RequestedWidth_; }
  int RequestedHeight() const { return RequestedHeight_; }
  // What the platform reports; a headless default of 32 by 32 and 32 bits per pixel.
  void SetStandardSize(int width, int height);
  void SetScreenBitsPerPixel(int bits) { ScreenBitsPerPixel_ = bits; }

  bool HandleAllocated() const { return Image_ && Image_->Picture.has_value(); }
  // Makes the picture when it is not there yet. Raises as MakeIconPicture; the icon then
  // keeps its bytes without a picture.
  void HandleNeeded();
  // The picture, made on this first need; nothing for an empty icon.
  const TIconPicture* Picture();

 private:
  TIconRequest Request() const;

  std::shared_ptr<TIconImage> Image_;
  int RequestedWidth_ = 0;
  int RequestedHeight_ = 0;
  int StandardWidth_ = 32;
  int StandardHeight_ = 32;
  int ScreenBitsPerPixel_ = 32;
};
