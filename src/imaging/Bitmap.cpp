/*
 * Keeps the decoded image behind a shared read-only pointer. Loading, Assign and Resample install
 * a new or shared image and then call Changed. Width, Height and Pixels read that image, or give
 * zero and an empty surface when there is none.
 */
#include "imaging/Bitmap.h"

#include "graphics/Resample.h"
#include "graphics/SysColors.h"

void TBitmap::LoadFromStream(TStream& stream) {
  std::shared_ptr<const TBitmapImage> image = ReadBitmapImage(stream, PixelFromColor(Backdrop_));
  if (!image) {
    Image_.reset();
    return;
  }
  // Images are shared read-only between bitmaps (Assign), so a new image replaces the pointer
  // and never changes the pixels another bitmap shows.
  Image_ = std::move(image);
  Changed();
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  Image_ = source.Image_;
  Changed();
}

int TBitmap::Width() const {
  return Image_ ? Image_->Info.Width : 0;
}

int TBitmap::Height() const {
  return Image_ ? static_cast<int>(Image_->Info.AbsHeight()) : 0;
}

const Surface& TBitmap::Pixels() const {
  static const Surface Empty;
  return Image_ ? Image_->Pixels : Empty;
}

void TBitmap::Resample(int width, int height) {
  if (!Image_ || (width == Width() && height == Height())) return;
  // The copy keeps Info and ColorTable as they are; only its size fields and pixels are replaced.
  auto image = std::make_shared<TBitmapImage>(*Image_);
  image->Info.Width = width;
  // A top-down image stays top-down: resampled to height 8, it records -8.
  image->Info.Height = Image_->Info.TopDown() ? -height : height;
  image->Pixels = ResampleAreaAverage(Image_->Pixels, width, height);
  Image_ = std::move(image);
  Changed();
}
