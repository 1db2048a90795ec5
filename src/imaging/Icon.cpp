/*
 * Keeps an icon file's bytes in an image that Assign shares between icons, and decodes them only
 * when a picture is asked for. Loading refuses an oversized stream before copying it, and checks
 * the header before replacing the image. HandleNeeded builds the picture from the bytes and from
 * Request, then stores it in the shared image.
 */
#include "imaging/Icon.h"

#include <array>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "platform/png/Png.h"

namespace {

constexpr std::size_t IconHeaderSize = 6;
// Icon files hold a few small images; a larger file is refused before it is copied.
constexpr std::int64_t MaxIconFileSize = std::int64_t{64} << 20;

void CheckIconFileSize(std::int64_t size) {
  if (size > MaxIconFileSize) {
    throw EInvalidGraphic(FormatMessage(Messages::SIconTooLarge, {size, MaxIconFileSize}));
  }
}

// A PNG file stands for an icon of one image.
void CheckIconHeader(TMemoryStream& bytes) {
  if (IsPng(bytes.Bytes().data(), bytes.Bytes().size())) return;
  std::array<std::uint8_t, IconHeaderSize> header;
  // The header is read from the start, and the position is rewound afterwards so that decoding
  // later starts at the file's first byte.
  bytes.SetPosition(0);
  bytes.ReadBuffer(header.data(), header.size());
  bytes.SetPosition(0);
  // The type is the little-endian 16-bit field at offset 2: 0 and 1 pass, and 2 or above raises.
  const int type = header[2] | header[3] << 8;
  if (type >= 2) throw EInvalidGraphic(Messages::SInvalidIcon);
}

}  // namespace

void TIcon::LoadFromStream(TStream& stream) {
  CheckIconFileSize(stream.Remaining());
  auto image = std::make_shared<TIconImage>();
  image->Bytes.LoadFromStream(stream);
  // A failed check raises before Image_ changes, so the icon keeps its previous image.
  CheckIconHeader(image->Bytes);
  Image_ = std::move(image);
  Changed();
}

void TIcon::Assign(const TIcon& source) {
  if (&source == this) return;
  Image_ = source.Image_;
  Changed();
}

// A side that the directory records as 0 has no size: the standard one stands in.
int TIcon::Width() const {
  const int recorded = HandleAllocated() ? Image_->Picture->RecordedWidth : 0;
  return recorded != 0 ? recorded : StandardWidth_;
}

int TIcon::Height() const {
  const int recorded = HandleAllocated() ? Image_->Picture->RecordedHeight : 0;
  return recorded != 0 ? recorded : StandardHeight_;
}

bool TIcon::Empty() const {
  return !Image_ || Image_->Bytes.Size() == 0;
}

void TIcon::SetSize(int width, int height) {
  // Once the picture exists its size is fixed; later requests are dropped rather than applied.
  if (HandleAllocated()) return;
  RequestedWidth_ = width;
  RequestedHeight_ = height;
}

void TIcon::SetStandardSize(int width, int height) {
  StandardWidth_ = width;
  StandardHeight_ = height;
}

TIconRequest TIcon::Request() const {
  // Either side being nonzero counts as a request, so SetSize(0, 32) asks for width 0, not the
  // standard width.
  const bool requested = RequestedWidth_ != 0 || RequestedHeight_ != 0;
  return {requested ? RequestedWidth_ : StandardWidth_,
          requested ? RequestedHeight_ : StandardHeight_, ScreenBitsPerPixel_};
}

void TIcon::HandleNeeded() {
  if (Empty() || HandleAllocated()) return;
  Image_->Picture = MakeIconPicture(Image_->Bytes.Bytes(), Request());
}

const TIconPicture* TIcon::Picture() {
  HandleNeeded();
  return HandleAllocated() ? &*Image_->Picture : nullptr;
}
