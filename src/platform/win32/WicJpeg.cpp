#include "platform/png/Jpeg.h"
#include "platform/win32/WicCodec.h"

// JPEG through the system's image codecs (WIC).

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
                const JpegLimits& limits) {
  image = {};
  error = "not a JPEG image";
  if (!IsJpeg(data, size)) return false;
  switch (WicDecodeFirstFrame(data, size, limits, image)) {
    case WicDecodeResult::Decoded:
      error.clear();
      return true;
    case WicDecodeResult::TooLarge:
      error = "image size out of range";
      return false;
    case WicDecodeResult::Cmyk:
      error = "not a grey or colour image";
      return false;
    case WicDecodeResult::Refused:
      break;
  }
  error = "the system's JPEG decoder refused the image";
  return false;
}
