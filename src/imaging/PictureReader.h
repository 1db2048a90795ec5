#pragma once

#include <cstdint>
#include <memory>

struct TBitmapImage;
class TStream;

// What a picture file is, from its first bytes alone (never from its name).
enum class TPictureFormat { Bitmap, Png, Jpeg };

// Looks at the stream's next bytes and leaves its position where it was.
TPictureFormat PeekPictureFormat(TStream& stream);

// Reads the rest of the stream as a PNG or JPEG picture: its size is checked against the
// picture limits from the header before any pixel memory exists; a JPEG stands as its EXIF
// orientation says; transparent PNG pixels are composed over backdrop (0x00RRGGBB). Raises
// EInvalidGraphic "Bitmap image is not valid" for damaged, truncated or oversized files (and
// a message of its own for CMYK JPEG), EReadError or EOutOfMemory.
std::shared_ptr<const TBitmapImage> ReadCompressedPicture(TStream& stream, TPictureFormat format,
                                                          std::uint32_t backdrop);
