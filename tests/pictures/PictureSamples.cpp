// The sample files, written with libpng and libjpeg; the expectations are computed from the
// samples written, by rules of their own (not by the reader's code).
#include "pictures/PictureSamples.h"

// jpeglib.h needs FILE declared first.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Seven columns leave sub-byte rows short of a whole byte: at depth 1 a row is 7 bits and is
// padded to one byte, and at depth 2 it is 14 bits and is padded to two bytes.
constexpr int PngWidth = 7;
constexpr int PngHeight = 5;

// Packs three 0..255 levels as 0x00RRGGBB, the form PictureSample::Pixels uses; a level above 255
// would spill into the next field.
std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// Source-over blend with rounding: the +127 makes the division by 255 round to nearest. For colour
// 200, alpha 128 and backdrop 0x33 (51): 25600 + 6477 + 127 = 32204, and 32204 / 255 gives 126.
std::uint8_t Over(int colour, int alpha, int backdrop) {
  return static_cast<std::uint8_t>((colour * alpha + backdrop * (255 - alpha) + 127) / 255);
}

// Composes one pixel over SampleBackdrop. Alpha 255 returns the colour exactly, because (c*255 +
// 127) / 255 = c, and alpha 0 returns the backdrop 0x336699 exactly.
std::uint32_t Composed(int r, int g, int b, int a) {
  return Rgb(Over(r, a, SampleBackdrop >> 16 & 0xFF), Over(g, a, SampleBackdrop >> 8 & 0xFF),
             Over(b, a, SampleBackdrop & 0xFF));
}

// 16-bit samples are rounded to the nearest 8-bit level.
int To8(int sample16) {
  // Worked values: 0 gives 0, 257 gives (65535 + 32895) >> 16 = 1, and 65535 gives 16744320 >> 16
  // = 255. So 257*n maps back to n.
  return (sample16 * 255 + 32895) >> 16;
}

// What one PNG sample is made of: its header fields and one stored value per channel.
struct PngLayout {
  // The fields are set positionally in PngSamples in this order: Name, ColorType, Depth,
  // Interlaced, WithPalette, WithTransparency, WithColourChunks.
  std::string Name;
  // A libpng PNG_COLOR_TYPE_* value.
  int ColorType;
  // Bits per sample: 1, 2, 4, 8 or 16, within what the colour type allows.
  int Depth;
  bool Interlaced = false;
  // WithPalette writes a PLTE chunk. WithTransparency writes tRNS, holding per-entry alphas with a
  // palette and a key colour without one. WithColourChunks writes gAMA and cHRM.
  bool WithPalette = false;
  bool WithTransparency = false;
  bool WithColourChunks = false;
};

// libpng write callback. The io pointer is the Bytes passed to png_set_write_fn, and each piece
// libpng emits is appended to it in order.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes to memory, so a flush has nothing to do.
void FlushNothing(png_structp) {}

// Samples per pixel for a colour type. Palette files store one index per pixel, which the default
// case covers.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;  // palette indices
  }
}

// The stored value of channel c at x, y for a depth: varied enough that a swapped channel,
// a wrong row or a wrong bit order shows.
int StoredValue(int x, int y, int c, int depth) {
  // The modulo keeps each value inside the depth's range. Depth 1 gives only 0 or 1. For x 1, y 2,
  // c 0 at depth 8: 37 + 202 + 0 + 26 = 265, and 265 % 256 = 9.
  const int max = (1 << depth) - 1;
  return (x * 37 + y * 101 + c * 59 + x * y * 13) % (max + 1);
}

// Palette entry n, and its alpha in the transparency chunk.
std::uint32_t PaletteColour(int n) {
  // Each channel is masked to a byte. Entry 0 is (11, 3, 200) and entry 1 is (58, 94, 223).
  return Rgb((n * 47 + 11) & 0xFF, (n * 91 + 3) & 0xFF, (n * 23 + 200) & 0xFF);
}
int PaletteAlpha(int n) {
  // Cycles through fully clear, half and opaque, so a reader must handle all three.
  return n % 3 == 0 ? 0 : n % 3 == 1 ? 128 : 255;
}

// One row of stored values, packed as the format wants (big-endian 16-bit, sub-byte samples
// high bits first).
Bytes PackRow(int y, int channels, int depth) {
  Bytes row;
  // bitsLeft counts the free low bits of the byte being filled, and samples enter from the high
  // end. At depth 2 the first sample goes to bits 7–6.
  int bitsLeft = 8;
  std::uint8_t current = 0;
  for (int x = 0; x < PngWidth; ++x) {
    for (int c = 0; c < channels; ++c) {
      const int v = StoredValue(x, y, c, depth);
      if (depth == 16) {
        row.push_back(static_cast<std::uint8_t>(v >> 8));
        row.push_back(static_cast<std::uint8_t>(v));
      } else if (depth == 8) {
        row.push_back(static_cast<std::uint8_t>(v));
      } else {
        // Only depths 1, 2 and 4 reach this branch. The shift places the sample just below the
        // bits already used.
        bitsLeft -= depth;
        current = static_cast<std::uint8_t>(current | v << bitsLeft);
        if (bitsLeft == 0) {
          row.push_back(current);
          current = 0;
          bitsLeft = 8;
        }
      }
    }
  }
  // A partly filled last byte is kept with zero low bits. At depth 4 the 7 grey samples take 28
  // bits, so the fourth byte is half padding.
  if (bitsLeft != 8) row.push_back(current);
  return row;
}

// The transparent colour of a grey or RGB sample with a transparency chunk: the stored value
// of the first pixel.
png_color_16 TransparentColour(const PngLayout& layout) {
  png_color_16 colour{};
  // gray and red both take channel 0's value at pixel (0,0). libpng writes gray for grey files and
  // red, green, blue for RGB files, so in either case the key equals the first pixel's stored
  // value.
  colour.gray = static_cast<png_uint_16>(StoredValue(0, 0, 0, layout.Depth));
  colour.red = static_cast<png_uint_16>(StoredValue(0, 0, 0, layout.Depth));
  colour.green = static_cast<png_uint_16>(StoredValue(0, 0, 1, layout.Depth));
  colour.blue = static_cast<png_uint_16>(StoredValue(0, 0, 2, layout.Depth));
  return colour;
}

// Order matters: IHDR, PLTE, tRNS and the colour chunks are set before png_write_info emits them,
// and the rows come after. png_write_image takes the full rows and does the Adam7 passes itself
// when interlacing is set.
Bytes WritePngFile(const PngLayout& layout) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back here. A sample that cannot be built stops the test run.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::abort();
  }
  png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
  png_set_IHDR(png, info, PngWidth, PngHeight, layout.Depth, layout.ColorType,
               layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  if (layout.WithPalette) {
    // The palette has 2^depth entries, so every stored index is in range: 256 entries at depth 8.
    for (int n = 0; n < (1 << layout.Depth); ++n) {
      const std::uint32_t c = PaletteColour(n);
      palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                         static_cast<png_byte>(c)});
      alphas.push_back(static_cast<png_byte>(PaletteAlpha(n)));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_color_16 transparent = TransparentColour(layout);
  if (layout.WithTransparency) {
    // Palette files get one alpha per entry. Grey and RGB files get the single key colour instead.
    png_set_tRNS(png, info, layout.WithPalette ? alphas.data() : nullptr,
                 layout.WithPalette ? static_cast<int>(alphas.size()) : 0,
                 layout.WithPalette ? nullptr : &transparent);
  }
  if (layout.WithColourChunks) {
    // ExpectedPngPixel never reads WithColourChunks, so a reader that applied this gamma or these
    // chromaticities would miss the expected levels.
    png_set_gAMA(png, info, 0.8);
    png_set_cHRM(png, info, 0.3, 0.3, 0.6, 0.35, 0.3, 0.6, 0.15, 0.06);
  }
  png_write_info(png, info);
  // The row buffers must outlive png_write_image, which reads them through the pointer list built
  // next.
  std::vector<Bytes> rows;
  for (int y = 0; y < PngHeight; ++y)
    rows.push_back(PackRow(y, Channels(layout.ColorType), layout.Depth));
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Scales a stored value to 8 bits. Depth 1 value 1 gives 255, depth 2 value 1 gives 85, depth 4
// value 7 gives 119, and depth 16 goes through To8.
int Level(int value, int depth) {
  return depth == 16 ? To8(value) : value * 255 / ((1 << depth) - 1);
}

// Builds the expected 0x00RRGGBB from the stored values alone, never from a reader. A key colour
// applies only to grey and RGB files, while a palette's transparency comes per entry.
std::uint32_t ExpectedPngPixel(const PngLayout& layout, int x, int y) {
  const int d = layout.Depth;
  auto v = [&](int c) { return StoredValue(x, y, c, d); };
  const bool keyed = layout.WithTransparency && !layout.WithPalette;
  switch (layout.ColorType) {
    case PNG_COLOR_TYPE_PALETTE: {
      const std::uint32_t c = PaletteColour(v(0));
      const int alpha = layout.WithTransparency ? PaletteAlpha(v(0)) : 255;
      return Composed(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, alpha);
    }
    case PNG_COLOR_TYPE_GRAY: {
      const int g = Level(v(0), d);
      // The key is compared on stored values, not 8-bit levels. Two 16-bit greys that round to the
      // same level are still distinct, and only the exact match is clear.
      const bool clear = keyed && v(0) == StoredValue(0, 0, 0, d);
      return Composed(g, g, g, clear ? 0 : 255);
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
      const int g = Level(v(0), d);
      // At 16 bits the alpha is rounded to 8 bits by Level before compositing, like the colour.
      return Composed(g, g, g, Level(v(1), d));
    }
    case PNG_COLOR_TYPE_RGB: {
      const bool clear = keyed && v(0) == StoredValue(0, 0, 0, d) &&
                         v(1) == StoredValue(0, 0, 1, d) && v(2) == StoredValue(0, 0, 2, d);
      return Composed(Level(v(0), d), Level(v(1), d), Level(v(2), d), clear ? 0 : 255);
    }
    default:
      // RGB_ALPHA is the only remaining colour type among the layouts built.
      return Composed(Level(v(0), d), Level(v(1), d), Level(v(2), d), Level(v(3), d));
  }
}

// Pixels are filled row by row, top row first. Tolerance is left at 0, so PNG expectations are
// exact.
PictureSample PngSample(const PngLayout& layout) {
  PictureSample sample;
  sample.Name = layout.Name;
  sample.Bytes = WritePngFile(layout);
  sample.Width = PngWidth;
  sample.Height = PngHeight;
  for (int y = 0; y < PngHeight; ++y)
    for (int x = 0; x < PngWidth; ++x) sample.Pixels.push_back(ExpectedPngPixel(layout, x, y));
  return sample;
}

// Writes big-endian into bytes that already exist, so the caller must have sized the buffer.
void PutBe32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// PNG chunk layout: a 4-byte length of the data alone, the 4-byte type, the data, then a CRC over
// the type and data but not the length.
void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
  const std::size_t at = out.size();
  out.resize(at + 8);
  PutBe32(out, at, static_cast<std::uint32_t>(data.size()));
  std::memcpy(out.data() + at + 4, type, 4);
  out.insert(out.end(), data.begin(), data.end());
  // crc32(0, nullptr, 0) yields zlib's starting value for a fresh checksum.
  const uLong crc =
      crc32(crc32(0, nullptr, 0), out.data() + at + 4, static_cast<uInt>(data.size() + 4));
  out.resize(out.size() + 4);
  PutBe32(out, out.size() - 4, static_cast<std::uint32_t>(crc));
}

// The header's size replaced (and its checksum made right again).
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // Past the 8-byte signature and IHDR's length and type, the width sits at 16 and the height at
  // 20. The 13 data bytes end at 29, where the CRC over the 17 bytes from offset 12 goes.
  PutBe32(png, 16, width);
  PutBe32(png, 20, height);
  PutBe32(png, 29, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), png.data() + 12, 17)));
  return png;
}

// A compressed text chunk of 16 MiB of zeros, before the image data.
Bytes WithTextBomb(const Bytes& png) {
  // 33 = 8 signature bytes + 25 for IHDR (4 length + 4 type + 13 data + 4 CRC), so the new chunk
  // lands right after IHDR and before any image data.
  const std::size_t afterHeader = 8 + 25;
  // 16 << 20 is 16,777,216 zero bytes. They compress to a small stream that inflates back to the
  // full size.
  std::vector<Bytes::value_type> zeros(std::size_t{16} << 20, 0);
  // compressBound gives the worst-case size, and the buffer is cut to the real size afterwards.
  uLongf size = compressBound(static_cast<uLong>(zeros.size()));
  Bytes packed(size);
  compress(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()));
  packed.resize(size);
  // zTXt data: the keyword, a zero separator, compression method 0, then the zlib stream that
  // compress produces.
  Bytes text = {'b', 'o', 'm', 'b', 0, 0};
  text.insert(text.end(), packed.begin(), packed.end());
  Bytes out(png.begin(), png.begin() + afterHeader);
  AppendChunk(out, "zTXt", text);
  out.insert(out.end(), png.begin() + afterHeader, png.end());
  return out;
}

// Width, Height and Pixels stay empty. Error holds the message the reader is expected to give.
PictureSample Failing(std::string name, Bytes bytes, std::string error) {
  PictureSample sample;
  sample.Name = std::move(name);
  sample.Bytes = std::move(bytes);
  sample.Error = std::move(error);
  return sample;
}

constexpr const char* Invalid = "Bitmap image is not valid";

}  // namespace

std::vector<std::uint8_t> EncodeRgbaPng(int width, int height,
                                        const std::vector<std::uint8_t>& rgba) {
  // The simplified API needs the structure zeroed and its version set before use.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only reports the size needed. The second writes into a buffer
  // of that size. rgba must hold width*height*4 bytes.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  png_image_free(&image);
  return out;
}

// PNG allows alpha and RGB types only at 8 and 16 bits, and palettes only up to 8, hence the
// separate depth lists.
std::vector<PictureSample> PngSamples() {
  std::vector<PngLayout> layouts;
  for (int depth : {1, 2, 4, 8, 16})
    layouts.push_back({"png-grey-" + std::to_string(depth), PNG_COLOR_TYPE_GRAY, depth});
  for (int depth : {8, 16}) {
    layouts.push_back(
        {"png-grey-alpha-" + std::to_string(depth), PNG_COLOR_TYPE_GRAY_ALPHA, depth});
    layouts.push_back({"png-rgb-" + std::to_string(depth), PNG_COLOR_TYPE_RGB, depth});
    layouts.push_back({"png-rgba-" + std::to_string(depth), PNG_COLOR_TYPE_RGB_ALPHA, depth});
    // The trailing values are Interlaced false, WithPalette false and WithTransparency true, so
    // this layout gets a key colour.
    layouts.push_back({"png-grey-keyed-" + std::to_string(depth), PNG_COLOR_TYPE_GRAY, depth, false,
                       false, true});
    layouts.push_back(
        {"png-rgb-keyed-" + std::to_string(depth), PNG_COLOR_TYPE_RGB, depth, false, false, true});
  }
  for (int depth : {1, 2, 4, 8}) {
    layouts.push_back(
        {"png-palette-" + std::to_string(depth), PNG_COLOR_TYPE_PALETTE, depth, false, true});
    layouts.push_back({"png-palette-alpha-" + std::to_string(depth), PNG_COLOR_TYPE_PALETTE, depth,
                       false, true, true});
  }
  layouts.push_back({"png-interlaced-rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
  layouts.push_back({"png-interlaced-palette-2", PNG_COLOR_TYPE_PALETTE, 2, true, true, true});
  layouts.push_back({"png-interlaced-grey-16", PNG_COLOR_TYPE_GRAY, 16, true});
  // Only WithColourChunks is set, so the expectations equal those of a plain 8-bit RGB file.
  layouts.push_back({"png-gamma-ignored", PNG_COLOR_TYPE_RGB, 8, false, false, false, true});
  std::vector<PictureSample> samples;
  for (const PngLayout& layout : layouts) samples.push_back(PngSample(layout));
  // The zTXt chunk leaves the image untouched and Error is empty. The expected result is the
  // picture itself.
  PictureSample bomb = PngSample({"png-text-bomb", PNG_COLOR_TYPE_RGB, 8});
  bomb.Bytes = WithTextBomb(bomb.Bytes);
  samples.push_back(bomb);
  // The first layout pushed is png-grey-1, so plain is that file.
  const Bytes plain = samples.front().Bytes;
  // An unnamed 8-bit RGBA file serves only as material for the broken samples below.
  Bytes rgb = PngSample({"", PNG_COLOR_TYPE_RGB_ALPHA, 8}).Bytes;
  // Dropping 30 bytes removes IEND (12 bytes), IDAT's CRC and part of its data.
  samples.push_back(Failing("png-truncated", Bytes(rgb.begin(), rgb.end() - 30), Invalid));
  // 33 bytes keep exactly the signature and IHDR.
  samples.push_back(Failing("png-header-only", Bytes(rgb.begin(), rgb.begin() + 33), Invalid));
  Bytes corrupt = rgb;
  // The last 12 bytes are IEND and the 4 before them are IDAT's CRC, so size-20 falls 4 bytes
  // before that CRC.
  corrupt[corrupt.size() - 20] ^= 0x55;  // inside the image data: its checksum no longer holds
  samples.push_back(Failing("png-corrupt", corrupt, Invalid));
  // The header CRC is recomputed, so only the size itself makes these files invalid.
  samples.push_back(Failing("png-60000x60000", WithPngSize(plain, 60000, 60000), Invalid));
  samples.push_back(Failing("png-zero-width", WithPngSize(plain, 0, 5), Invalid));
  return samples;
}

// JPEG samples: a gradient that differs along each axis, so a wrong orientation shows.

namespace {

// Width differs from height, so a quarter turn changes the size: orientations 5 to 8 show 16x24.
constexpr int JpegWidth = 24;
constexpr int JpegHeight = 16;
// Lossy coding of the smooth samples moves each level by a few at most.
constexpr int JpegTolerance = 10;

std::uint32_t SourcePixel(int x, int y) {
  // Red ramps 0 to 255 across, green 0 to 255 down, and blue runs from 96 up to 96 + 2*(23 + 15) =
  // 172.
  return Rgb(x * 255 / (JpegWidth - 1), y * 255 / (JpegHeight - 1), 96 + (x + y) * 2);
}

std::uint8_t SourceGrey(int x, int y) {
  // The mean of the two ramps: 0 at the top left and 255 at the bottom right.
  return static_cast<std::uint8_t>((x * 255 / (JpegWidth - 1) + y * 255 / (JpegHeight - 1)) / 2);
}

struct JpegOptions {
  // Set positionally in JpegSamples: {false, true} is progressive colour, {true} grey, and {true,
  // true} grey progressive.
  bool Grey = false;
  bool Progressive = false;
  bool Cmyk = false;
  Bytes Exif{};
  // The luma's sampling factors (the colour's are 1): 2 and 2 is colour at half resolution
  // both ways, as most cameras write it; 1 and 1 full resolution, as drawing programs write
  // their best quality.
  std::array<int, 3> Across = {1, 1, 1};
  std::array<int, 3> Down = {1, 1, 1};
};

// pixel fills input_components bytes for (x, y). Size and colour space must be set before
// jpeg_set_defaults, which depends on them. Quality, progression and sampling factors then
// override the defaults.
Bytes WriteJpeg(int width, int height, const std::function<void(int, int, std::uint8_t*)>& pixel,
                const JpegOptions& options, int quality) {
  jpeg_compress_struct codec;
  jpeg_error_mgr errors;
  // libjpeg's standard error manager exits the process on a fatal error.
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &buffer, &size);
  codec.image_width = static_cast<JDIMENSION>(width);
  codec.image_height = static_cast<JDIMENSION>(height);
  codec.input_components = options.Grey ? 1 : options.Cmyk ? 4 : 3;
  codec.in_color_space = options.Grey ? JCS_GRAYSCALE : options.Cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&codec);
  // TRUE keeps the quantisation values within baseline limits.
  jpeg_set_quality(&codec, quality, TRUE);
  if (options.Progressive) jpeg_simple_progression(&codec);
  for (int c = 0; c < codec.num_components; ++c) {
    // CMYK's fourth component has no entry in Across and Down and gets factor 1.
    codec.comp_info[c].h_samp_factor = c < 3 ? options.Across[c] : 1;
    codec.comp_info[c].v_samp_factor = c < 3 ? options.Down[c] : 1;
  }
  jpeg_start_compress(&codec, TRUE);
  if (!options.Exif.empty()) {
    // Markers may be written only after jpeg_start_compress and before the first scanline; APP1
    // carries EXIF.
    jpeg_write_marker(&codec, JPEG_APP0 + 1, options.Exif.data(),
                      static_cast<unsigned>(options.Exif.size()));
  }
  // One row buffer is reused for every line, and each call hands libjpeg one scanline.
  Bytes row(static_cast<std::size_t>(width) * codec.input_components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixel(x, y, &row[static_cast<std::size_t>(x) * codec.input_components]);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&codec, &pointer, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  // jpeg_mem_dest's buffer was allocated by libjpeg with malloc, so the bytes are copied out and
  // the buffer freed here.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

void SourceRgb(int x, int y, std::uint8_t* out) {
  const std::uint32_t p = SourcePixel(x, y);
  out[0] = static_cast<std::uint8_t>(p >> 16);
  out[1] = static_cast<std::uint8_t>(p >> 8);
  out[2] = static_cast<std::uint8_t>(p);
}

// An EXIF block holding one orientation entry, in either byte order.
Bytes ExifOrientation(int orientation, bool bigEndian) {
  // The TIFF offsets that follow count from the byte order mark, just after this 6-byte prefix.
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
  // Writes 16 bits in the chosen byte order. put32 writes the halves in the same order, so
  // put32(8) becomes 00 00 00 08 or 08 00 00 00.
  auto put16 = [&](int v) {
    if (bigEndian)
      exif.insert(exif.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    else
      exif.insert(exif.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  };
  auto put32 = [&](std::uint32_t v) {
    if (bigEndian) {
      put16(static_cast<int>(v >> 16));
      put16(static_cast<int>(v & 0xFFFF));
    } else {
      put16(static_cast<int>(v & 0xFFFF));
      put16(static_cast<int>(v >> 16));
    }
  };
  exif.insert(exif.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                    : std::initializer_list<std::uint8_t>{'I', 'I'});
  // The TIFF header's 42, then the first IFD at offset 8, straight after this 8-byte header.
  put16(42);
  put32(8);
  put16(2);  // entries: a resolution unit first, then the orientation
  // Each entry is 12 bytes: tag, type 3 (16-bit), count 1, then a 4-byte value field holding the
  // short first and zero padding.
  put16(0x0128);
  put16(3);
  put32(1);
  put16(2);
  put16(0);
  put16(0x0112);
  put16(3);
  put32(1);
  put16(orientation);
  put16(0);
  // No next IFD. The block totals 6 + 8 + 2 + 24 + 4 = 44 bytes.
  put32(0);
  return exif;
}

// The picture as a viewer turns it, built from quarter turns and mirrors.
struct Grid {
  int Width;
  int Height;
  std::vector<std::uint32_t> Pixels;
  // Row-major lookup with no bounds check.
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// Output width is the input height. out(x, y) = in(y, H-1-x), so the top-left of the output comes
// from the bottom-left of the input: for 24x16, out(0,0) = in(0,15).
Grid TurnClockwise(const Grid& in) {
  Grid out{in.Height, in.Width, {}};
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) out.Pixels.push_back(in.At(y, in.Height - 1 - x));
  return out;
}

Grid MirrorLeftRight(const Grid& in) {
  Grid out{in.Width, in.Height, {}};
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) out.Pixels.push_back(in.At(in.Width - 1 - x, y));
  return out;
}

// Repeated quarter turns: 2 is half a turn and 3 is a quarter turn anticlockwise.
Grid Turn(Grid grid, int quarters) {
  for (int i = 0; i < quarters; ++i) grid = TurnClockwise(grid);
  return grid;
}

// As the EXIF orientation describes how the stored picture is to be turned.
Grid AsShown(const Grid& stored, int orientation) {
  switch (orientation) {
    case 2:
      return MirrorLeftRight(stored);
    case 3:
      return Turn(stored, 2);
    case 4:
      return Turn(MirrorLeftRight(stored), 2);
    case 5:
      return Turn(MirrorLeftRight(stored), 3);
    case 6:
      return Turn(stored, 1);
    case 7:
      return Turn(MirrorLeftRight(stored), 1);
    case 8:
      return Turn(stored, 3);
    default:
      return stored;
  }
}

Grid SourceGrid() {
  Grid grid{JpegWidth, JpegHeight, {}};
  for (int y = 0; y < JpegHeight; ++y)
    for (int x = 0; x < JpegWidth; ++x) grid.Pixels.push_back(SourcePixel(x, y));
  return grid;
}

// The file always stores the 24x16 source. Width and Height come from expected, which for
// orientations 5 to 8 is 16x24.
PictureSample JpegSample(std::string name, const JpegOptions& options, const Grid& expected) {
  PictureSample sample;
  sample.Name = std::move(name);
  sample.Bytes =
      options.Grey
          ? WriteJpeg(
                JpegWidth, JpegHeight,
                [](int x, int y, std::uint8_t* out) { out[0] = SourceGrey(x, y); }, options, 95)
          : WriteJpeg(JpegWidth, JpegHeight, SourceRgb, options, 95);
  sample.Width = expected.Width;
  sample.Height = expected.Height;
  sample.Pixels = expected.Pixels;
  // Lossy coding, so each channel may differ from the expectation by up to 10 levels.
  sample.Tolerance = JpegTolerance;
  return sample;
}

// The frame header's size replaced.
Bytes WithJpegSize(Bytes jpeg, int width, int height) {
  // Walks marker segments from just after SOI. Each length counts its own two bytes but not the
  // marker, hence 2 + length. The loop bound keeps at+8 readable.
  for (std::size_t at = 2; at + 9 < jpeg.size();) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    // In a baseline (C0) or progressive (C2) frame header, a precision byte follows the length,
    // then the height and width as big-endian 16-bit values. With no such marker the bytes come
    // back unchanged.
    if (marker == 0xC0 || marker == 0xC2) {
      jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[at + 6] = static_cast<std::uint8_t>(height);
      jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[at + 8] = static_cast<std::uint8_t>(width);
      break;
    }
    at += 2 + length;
  }
  return jpeg;
}

}  // namespace

std::vector<std::uint8_t> EncodeRgbJpeg(int width, int height, const std::vector<std::uint8_t>& rgb,
                                        int quality) {
  // Empty options mean three components at full resolution each. rgb must hold width*height*3
  // bytes.
  return WriteJpeg(
      width, height,
      [&](int x, int y, std::uint8_t* out) {
        std::memcpy(out, &rgb[(static_cast<std::size_t>(y) * width + x) * 3], 3);
      },
      {}, quality);
}

std::vector<std::uint8_t> EncodeLaidOutJpeg(int width, int height,
                                            const std::vector<std::uint8_t>& rgb,
                                            const JpegLayout& layout, int quality) {
  // Grey and CMYK stay off. JpegLayout's defaults give luma 2 by 2, so colour is halved both ways.
  JpegOptions options;
  options.Progressive = layout.Progressive;
  options.Across = layout.Across;
  options.Down = layout.Down;
  return WriteJpeg(
      width, height,
      [&](int x, int y, std::uint8_t* out) {
        std::memcpy(out, &rgb[(static_cast<std::size_t>(y) * width + x) * 3], 3);
      },
      options, quality);
}

std::vector<RawJpegPlane> ReadRawJpegPlanes(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct codec;
  jpeg_error_mgr errors;
  codec.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&codec, TRUE);
  // Set after the header is read and before decompression starts, so libjpeg returns each
  // component's stored samples with no upsampling or colour conversion.
  codec.raw_data_out = TRUE;
  jpeg_start_decompress(&codec);
  // Each call gives one row of blocks per sampling factor down, whole blocks wide.
  std::vector<RawJpegPlane> planes(static_cast<std::size_t>(codec.num_components));
  for (std::size_t c = 0; c < planes.size(); ++c) {
    const jpeg_component_info& component = codec.comp_info[c];
    RawJpegPlane& plane = planes[c];
    plane.Width = static_cast<int>(component.downsampled_width);
    plane.Height = static_cast<int>(component.downsampled_height);
    plane.Stride = static_cast<std::ptrdiff_t>(component.width_in_blocks + 1) * DCTSIZE;
    // The step is the luma factor over the component's. With luma 2 by 2, a colour plane has
    // AcrossStep and DownStep of 2.
    plane.AcrossStep = codec.max_h_samp_factor / component.h_samp_factor;
    plane.DownStep = codec.max_v_samp_factor / component.v_samp_factor;
    plane.Samples.resize(static_cast<std::size_t>(plane.Stride) * codec.total_iMCU_rows *
                         component.v_samp_factor * DCTSIZE);
  }
  std::vector<std::vector<JSAMPROW>> rows(planes.size());
  std::vector<JSAMPARRAY> arrays(planes.size());
  // Each pass points v_samp_factor*8 rows per component at the next slice of Samples.
  // jpeg_read_raw_data fills one iMCU row, max_v_samp_factor*8 picture lines, and output_scanline
  // advances by that much.
  for (JDIMENSION pass = 0; codec.output_scanline < codec.output_height; ++pass) {
    for (std::size_t c = 0; c < planes.size(); ++c) {
      const int count = codec.comp_info[c].v_samp_factor * DCTSIZE;
      rows[c].resize(static_cast<std::size_t>(count));
      for (int r = 0; r < count; ++r) {
        const std::size_t row = std::size_t{pass} * static_cast<std::size_t>(count) + r;
        rows[c][r] = &planes[c].Samples[row * static_cast<std::size_t>(planes[c].Stride)];
      }
      arrays[c] = rows[c].data();
    }
    jpeg_read_raw_data(&codec, arrays.data(), codec.max_v_samp_factor * DCTSIZE);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return planes;
}

std::vector<PictureSample> JpegSamples() {
  const Grid source = SourceGrid();
  // The grey file decodes to equal channels, so the expectation repeats SourceGrey three times.
  Grid grey{JpegWidth, JpegHeight, {}};
  for (int y = 0; y < JpegHeight; ++y)
    for (int x = 0; x < JpegWidth; ++x) {
      const int g = SourceGrey(x, y);
      grey.Pixels.push_back(Rgb(g, g, g));
    }
  std::vector<PictureSample> samples;
  samples.push_back(JpegSample("jpeg-baseline", {}, source));
  samples.push_back(JpegSample("jpeg-progressive", {false, true}, source));
  JpegOptions halfChroma;
  halfChroma.Across = {2, 1, 1};
  halfChroma.Down = {2, 1, 1};
  samples.push_back(JpegSample("jpeg-half-chroma", halfChroma, source));
  // The same half-both-ways sampling, now progressive.
  halfChroma.Progressive = true;
  samples.push_back(JpegSample("jpeg-half-chroma-progressive", halfChroma, source));
  JpegOptions halfChromaAcross;
  halfChromaAcross.Across = {2, 1, 1};
  // Only Across is halved, so the luma is 2 by 1 and colour keeps full resolution down.
  samples.push_back(JpegSample("jpeg-half-chroma-across", halfChromaAcross, source));
  samples.push_back(JpegSample("jpeg-grey", {true}, grey));
  samples.push_back(JpegSample("jpeg-grey-progressive", {true, true}, grey));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    JpegOptions options;
    // Odd orientations write big-endian (MM) and even ones little-endian (II), so both byte orders
    // appear.
    options.Exif = ExifOrientation(orientation, orientation % 2 == 1);
    samples.push_back(JpegSample("jpeg-orientation-" + std::to_string(orientation), options,
                                 AsShown(source, orientation)));
  }
  // front() is jpeg-baseline, the material for the broken files.
  const Bytes baseline = samples.front().Bytes;
  samples.push_back(Failing(
      "jpeg-truncated", Bytes(baseline.begin(), baseline.begin() + baseline.size() / 2), Invalid));
  samples.push_back(
      Failing("jpeg-header-only", Bytes(baseline.begin(), baseline.begin() + 40), Invalid));
  // The image data still matches 24x16, so only the frame header's size makes the file invalid.
  samples.push_back(Failing("jpeg-60000x60000", WithJpegSize(baseline, 60000, 60000), Invalid));
  JpegOptions cmyk;
  cmyk.Cmyk = true;
  // An 8x8 CMYK file with every byte 40, which the reader must refuse with this particular
  // message.
  samples.push_back(
      Failing("jpeg-cmyk",
              WriteJpeg(
                  8, 8, [](int, int, std::uint8_t* out) { std::memset(out, 40, 4); }, cmyk, 90),
              "JPEG image in CMYK colours cannot be shown; save it in RGB colours"));
  return samples;
}
