#include "platform/png/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// Frees the codec's state on every path out of a read or a write.
class PngImageGuard {
 public:
  explicit PngImageGuard(png_image& image) : Image_(image) {}
  ~PngImageGuard() { png_image_free(&Image_); }
  PngImageGuard(const PngImageGuard&) = delete;
  PngImageGuard& operator=(const PngImageGuard&) = delete;

 private:
  png_image& Image_;
};

png_image EmptyPngImage() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

// The bytes being decoded, reached from libpng's read callback.
struct DecodeContext {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* context = static_cast<DecodeContext*>(png_get_io_ptr(png));
  if (count > context->Size - context->Position) png_error(png, "unexpected end of data");
  std::memcpy(out, context->Data + context->Position, count);
  context->Position += count;
}

void OnPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Frees the read state on every path.
class ReadStateGuard {
 public:
  ReadStateGuard(png_structp& png, png_infop& info) : Png_(png), Info_(info) {}
  ~ReadStateGuard() { png_destroy_read_struct(&Png_, &Info_, nullptr); }
  ReadStateGuard(const ReadStateGuard&) = delete;
  ReadStateGuard& operator=(const ReadStateGuard&) = delete;

 private:
  png_structp& Png_;
  png_infop& Info_;
};

// libpng reports errors by a long jump back to here, so these two functions hold nothing
// that needs destroying. Stored samples are returned as they are: no gamma correction.
bool ReadHeaderAsRgba(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// Every chunk but the header, palette, transparency, data and end is skipped unread: a face
// shows its stored samples (no gamma, no colour profile), and no text or profile chunk can
// make the codec inflate or hold data.
void IgnoreDescriptiveChunks(png_structp png) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// What any one chunk, and the count of chunks the codec keeps, may cost.
void LimitChunks(png_structp png) {
  constexpr png_alloc_size_t MaxChunkBytes = png_alloc_size_t{8} << 20;
  png_set_chunk_cache_max(png, 128);
  png_set_chunk_malloc_max(png, MaxChunkBytes);
}

bool SizeWithinLimits(png_uint_32 width, png_uint_32 height, const PngLimits& limits) {
  if (width == 0 || height == 0) return false;
  if (width > static_cast<png_uint_32>(limits.MaxWidth)) return false;
  if (height > static_cast<png_uint_32>(limits.MaxHeight)) return false;
  return std::uint64_t{width} * height * 4 <= limits.MaxPixelBytes;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Whether the chunks before the image data each lie wholly within the data. The codec
// reserves the length a chunk claims before reading it, so a few bytes claiming a 2 GiB chunk
// would cost that much only to fail when the data runs out; such data never decodes.
bool ChunksBeforeImageDataFit(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t HeaderSize = 8;  // length and type
  constexpr std::size_t CrcSize = 4;
  std::size_t at = 8;  // past the signature
  while (size - at >= HeaderSize) {
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) return true;
    const std::uint64_t length = BigEndian32(data + at);
    if (length + CrcSize > size - at - HeaderSize) return false;
    at += HeaderSize + static_cast<std::size_t>(length) + CrcSize;
  }
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
               const PngLimits& limits) {
  image = {};
  error = "not a PNG image";
  if (!IsPng(data, size)) return false;
  if (!ChunksBeforeImageDataFit(data, size)) {
    error = "a chunk reaches past the end of the data";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ReadStateGuard guard(png, info);
  if (!info) return false;
  DecodeContext context{data, size, 0};
  png_set_read_fn(png, &context, ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(limits.MaxWidth),
                      static_cast<png_uint_32>(limits.MaxHeight));
  LimitChunks(png);
  IgnoreDescriptiveChunks(png);
  if (!ReadHeaderAsRgba(png, info)) return false;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!SizeWithinLimits(width, height, limits) || png_get_rowbytes(png, info) != width * 4) {
    error = "image size out of range";
    return false;
  }
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t{y} * width * 4;
  if (!ReadRows(png, rows.data())) return false;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Pixels = std::move(pixels);
  error.clear();
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::ptrdiff_t stride, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "image is empty";
    return false;
  }
  png_image png = EmptyPngImage();
  PngImageGuard guard(png);
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba, static_cast<png_int_32>(stride),
                               nullptr)) {
    error = png.message;
    return false;
  }
  return true;
}
