#include "platform/png/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

// The codec reports errors by a long jump back to the function that set it; those functions
// hold only plain C state, so nothing with a destructor is jumped over.
struct ErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr codec) {
  auto* errors = reinterpret_cast<ErrorManager*>(codec->err);
  codec->err->format_message(codec, errors->Message);
  std::longjmp(errors->Jump, 1);
}

// A warning means damaged data (a file cut short decodes as grey to its end): refused too.
void OnJpegMessage(j_common_ptr codec, int level) {
  if (level < 0) OnJpegError(codec);
}

// A progressive file of a few bytes may hold thousands of scans, each costing a pass over the
// whole coefficient buffer; no real encoder writes more than a few dozen.
constexpr int MaxScans = 200;

void OnProgress(j_common_ptr codec) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(codec);
  if (decompress->is_decompressor && decompress->input_scan_number > MaxScans) {
    std::strcpy(reinterpret_cast<ErrorManager*>(codec->err)->Message, "too many scans");
    std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->Jump, 1);
  }
}

struct Decoder {
  jpeg_decompress_struct Codec;
  ErrorManager Errors;
  jpeg_progress_mgr Progress;
};

bool SizeWithinLimits(JDIMENSION width, JDIMENSION height, const JpegLimits& limits) {
  if (width == 0 || height == 0) return false;
  if (width > static_cast<JDIMENSION>(limits.MaxWidth)) return false;
  if (height > static_cast<JDIMENSION>(limits.MaxHeight)) return false;
  return std::uint64_t{width} * height * 4 <= limits.MaxPixelBytes;
}

// Reads the header and starts the decode as RGB; false when the codec failed or the image is
// not one this reader shows.
bool StartDecode(Decoder& decoder, const std::uint8_t* data, std::size_t size,
                 const JpegLimits& limits) {
  jpeg_decompress_struct& codec = decoder.Codec;
  if (setjmp(decoder.Errors.Jump)) return false;
  jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
  jpeg_read_header(&codec, TRUE);
  if (codec.num_components != 1 && codec.num_components != 3) {
    std::strcpy(decoder.Errors.Message, "not a grey or colour image");
    return false;
  }
  if (!SizeWithinLimits(codec.image_width, codec.image_height, limits)) {
    std::strcpy(decoder.Errors.Message, "image size out of range");
    return false;
  }
  // The coefficients of a progressive image are held whole; bounded like the pixels.
  codec.mem->max_memory_to_use = static_cast<long>(limits.MaxPixelBytes * 2);
  codec.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&codec);
  return true;
}

bool ReadRows(Decoder& decoder, std::uint8_t* pixels) {
  jpeg_decompress_struct& codec = decoder.Codec;
  if (setjmp(decoder.Errors.Jump)) return false;
  const std::size_t stride = std::size_t{codec.output_width} * 4;
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW row = pixels + codec.output_scanline * stride;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  return true;
}

// Frees the codec's state on every path out of a decode.
class DecoderGuard {
 public:
  explicit DecoderGuard(Decoder& decoder) : Decoder_(decoder) {}
  ~DecoderGuard() { jpeg_destroy_decompress(&Decoder_.Codec); }
  DecoderGuard(const DecoderGuard&) = delete;
  DecoderGuard& operator=(const DecoderGuard&) = delete;

 private:
  Decoder& Decoder_;
};

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
                const JpegLimits& limits) {
  image = {};
  error = "not a JPEG image";
  if (!IsJpeg(data, size)) return false;
  Decoder decoder{};
  decoder.Codec.err = jpeg_std_error(&decoder.Errors.Base);
  decoder.Errors.Base.error_exit = OnJpegError;
  decoder.Errors.Base.emit_message = OnJpegMessage;
  decoder.Errors.Message[0] = '\0';
  if (setjmp(decoder.Errors.Jump)) {
    error = decoder.Errors.Message;
    return false;
  }
  jpeg_create_decompress(&decoder.Codec);
  DecoderGuard guard(decoder);
  decoder.Progress.progress_monitor = OnProgress;
  decoder.Codec.progress = &decoder.Progress;
  if (!StartDecode(decoder, data, size, limits)) {
    error = decoder.Errors.Message;
    return false;
  }
  std::vector<std::uint8_t> pixels(std::size_t{decoder.Codec.output_width} *
                                   decoder.Codec.output_height * 4);
  if (!ReadRows(decoder, pixels.data())) {
    error = decoder.Errors.Message;
    return false;
  }
  image.Width = static_cast<int>(decoder.Codec.output_width);
  image.Height = static_cast<int>(decoder.Codec.output_height);
  image.Pixels = std::move(pixels);
  error.clear();
  return true;
}

bool DecodeJpegPlanes(const std::uint8_t*, std::size_t, std::array<JpegPlane, 3>& planes,
                      const JpegLimits&) {
  planes = {};
  return false;
}
