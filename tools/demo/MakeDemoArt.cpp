// make-demo-art OUTDIR: paints the demo menu's face (a lake at dusk under mountains, with a
// dark glass panel where the buttons sit) into OUTDIR/background.bmp, an uncompressed 24-bit
// bitmap, and its icon into OUTDIR/autorun.ico (32 and 16 pixels, 32-bit with an AND mask).
// Everything is computed, so the art needs no binary files in the source tree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
  float R = 0, G = 0, B = 0;
};

// Straight-line blend: t 0 gives a and t 1 gives b. t is not clamped, so values outside 0..1 run
// past either end.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
Rgb Scale(Rgb a, float k) {
  return {a.R * k, a.G * k, a.B * k};
}
Rgb Add(Rgb a, Rgb b) {
  return {a.R + b.R, a.G + b.G, a.B + b.B};
}
Rgb Hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
// Clamps to 0..1, then applies 3t² − 2t³, so both ends are flat; with edges 0 and 1, v 0.25 gives
// 0.15625 and v 0.5 gives 0.5.
float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// A picture of floating-point colours, row 0 at the top.
struct Image {
  int Width;
  int Height;
  std::vector<Rgb> Pixels;
  // Pixels start all zero; At indexes y * Width + x unchecked, so callers keep x in 0..Width-1 and
  // y in 0..Height-1.
  Image(int width, int height) : Width(width), Height(height), Pixels(width * height) {}
  Rgb& At(int x, int y) { return Pixels[y * Width + x]; }
  Rgb At(int x, int y) const { return Pixels[y * Width + x]; }
};

// Deterministic noise, so every build paints the same picture.
float Hash(int n) {
  std::uint32_t h = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
  h ^= h >> 15;
  h *= 0x85EBCA77u;
  h ^= h >> 13;
  // Only the low 24 bits are kept, so dividing by 0xFFFFFF puts the result in 0..1 inclusive.
  return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x) {
  // floor rather than a cast keeps negative inputs right: x −0.25 gives i −1 and f 0.75.
  const int i = static_cast<int>(std::floor(x));
  const float f = x - static_cast<float>(i);
  return Hash(i) + (Hash(i + 1) - Hash(i)) * SmoothStep(0, 1, f);
}

// Five octaves with amplitudes 0.5 down to 0.03125 sum to 0.96875, so the result lies in
// 0..0.96875; the seed and octave offsets make each call read a different stretch of the hash.
float FractalNoise(float x, int seed) {
  float sum = 0, amplitude = 0.5f, frequency = 1;
  for (int octave = 0; octave < 5; ++octave) {
    sum += amplitude * ValueNoise(x * frequency + static_cast<float>(seed * 97 + octave * 13));
    amplitude *= 0.5f;
    frequency *= 2.1f;
  }
  return sum;
}

// ---- The background ----

constexpr int ArtWidth = 640;
constexpr int ArtHeight = 400;
// Rows 0..299 are sky and mountains, rows 300..399 the lake.
constexpr float Shoreline = 300;  // where the mountains meet the lake
constexpr float SunX = 492, SunY = 200, SunRadius = 30;

Rgb SkyAt(float y) {
  const Rgb top = Hex(0x0E1433), middle = Hex(0x4A2E6E), low = Hex(0xC0506A),
            horizon = Hex(0xF6A25A);
  // t runs from 0 at the top to 1 at the shoreline, and the bands change at 0.45 and 0.78, that is
  // at rows 135 and 234.
  const float t = y / Shoreline;
  if (t < 0.45f) return Mix(top, middle, SmoothStep(0, 0.45f, t));
  if (t < 0.78f) return Mix(middle, low, SmoothStep(0.45f, 0.78f, t));
  return Mix(low, horizon, SmoothStep(0.78f, 1, t));
}

float SunDistance(float x, float y) {
  return std::hypot(x - SunX, y - SunY);
}

Rgb PaintSun(Rgb sky, float x, float y) {
  const float distance = SunDistance(x, y);
  // A tight halo and a wide halo are added to the sky, not blended, so the colours brighten.
  const float glow = std::exp(-distance / 50.0f) * 0.5f + std::exp(-distance / 150.0f) * 0.22f;
  const Rgb lit = Add(sky, Scale(Hex(0xFFB070), glow));
  // Gives 1 inside the disc and 0 outside, with a one-pixel soft edge: at distance 30 it is 0.5.
  const float disc = Clamp01(SunRadius - distance + 0.5f);
  // The disc's colour shifts over y − SunY + 10 from 0 to 30, that is from 10 rows above the
  // centre to 20 below.
  return Mix(lit, Mix(Hex(0xFFF4D6), Hex(0xFFC878), SmoothStep(0, SunRadius, y - SunY + 10)), disc);
}

float Star(int x, int y) {
  const float chance = Hash(x * 7919 + y * 104729);
  // Only a hash of at least 0.9965, about one pixel in 290, becomes a star.
  if (chance < 0.9965f) return 0;
  const float fade = 1 - SmoothStep(40, 190, static_cast<float>(y));
  return fade * (0.35f + 0.65f * Hash(x * 31 + y * 17));
}

struct Ridge {
  float Base, Amplitude, Frequency;
  int Seed;
  Rgb Color;
  float Haze;  // how much of the sky colour shows through
};

// The loop paints the ridges in this order, so each covers those before it; later ones sit lower
// and take less sky colour.
const Ridge Ridges[] = {
    {205, 70, 1 / 90.0f, 3, Hex(0x6B4A7E), 0.55f},
    {240, 60, 1 / 70.0f, 11, Hex(0x3A2850), 0.3f},
    {272, 42, 1 / 48.0f, 23, Hex(0x1A1428), 0.0f},
};

float RidgeTop(const Ridge& ridge, float x) {
  // The noise lies in 0..0.97, so the crest moves between Base + 0.35 × Amplitude and Base − 0.62
  // × Amplitude; for the first ridge, rows 229.5 up to about 161.7.
  return ridge.Base - ridge.Amplitude * (FractalNoise(x * ridge.Frequency, ridge.Seed) - 0.35f);
}

Rgb PaintAboveShore(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  Rgb color = PaintSun(SkyAt(fy), fx, fy);
  color = Add(color, Scale(Hex(0xFFFFFF), Star(x, y)));
  for (const Ridge& ridge : Ridges) {
    // Coverage below the crest with a half-pixel soft edge, used as the blend weight for the rock.
    const float cover = Clamp01(fy - RidgeTop(ridge, fx) + 0.5f);
    const float depth = SmoothStep(ridge.Base - ridge.Amplitude, ridge.Base + 40, fy);
    const Rgb rock = Mix(Mix(ridge.Color, SkyAt(fy), ridge.Haze), Scale(ridge.Color, 0.8f), depth);
    // The sun catches the crests near it.
    const float belowCrest = std::max(fy - RidgeTop(ridge, fx), 0.0f);
    // Dies out within a few pixels of the crest and with distance from the sun; a ridge with Haze
    // 0 gets the full 0.6.
    const float rim = std::exp(-belowCrest / 1.5f) * std::exp(-SunDistance(fx, fy) / 120.0f) *
                      (1 - ridge.Haze) * 0.6f;
    color = Mix(color, Add(rock, Scale(Hex(0xFF9A60), rim)), cover);
  }
  return color;
}

// The lake mirrors the scene, darker and bluer, broken into ripples that widen toward the
// viewer, with the sun's path glittering on it.
Rgb PaintLake(const Image& scene, int x, int y) {
  const float below = static_cast<float>(y) - Shoreline;
  // The ripple's sway grows from 0.4 pixels at the shore to about 5.35 at the bottom row, and the
  // clamp on the next lines keeps the shifted column inside the image.
  const float ripple = std::sin(below * 0.9f + std::sin(x * 0.05f) * 2.0f) * (0.4f + below * 0.05f);
  // Reflects across the shoreline: row 300 reads row 299 and row 399 reads row 200. So the sky
  // must be painted before the lake.
  const int mirrorY = std::clamp(static_cast<int>(Shoreline - below - 1), 0, scene.Height - 1);
  const int mirrorX = std::clamp(static_cast<int>(static_cast<float>(x) + ripple), 0, ArtWidth - 1);
  Rgb color =
      Mix(scene.At(mirrorX, mirrorY), Hex(0x101C3A), 0.35f + SmoothStep(0, 100, below) * 0.3f);
  // A Gaussian band around SunX, 18 pixels wide at the shore and widening downward.
  const float path = std::exp(-std::pow((static_cast<float>(x) - SunX) / (18 + below * 0.9f), 2));
  // x / 3 keeps each glint three columns wide; the sixth power leaves only the highest hashes
  // bright.
  const float glitter = std::pow(Hash(x / 3 * 7 + y * 131), 6.0f) * path;
  color = Add(color, Scale(Hex(0xFFC880), glitter * 0.9f + path * 0.12f));
  // 0.25 at the shoreline, falling by a factor of e every three rows.
  const float shoreGlow = std::exp(-below / 3.0f) * 0.25f;
  return Add(color, Scale(Hex(0xFFB070), shoreGlow));
}

// A dark shore with a few pines in the lower right.
float ForegroundCover(float x, float y) {
  // The shore edge sits near row 372, wavers with noise, and rises by up to 22 rows toward the
  // right edge.
  const float shore = 372 - 16 * FractalNoise(x / 40.0f, 41) - SmoothStep(420, 640, x) * 22;
  float cover = Clamp01(y - shore + 0.5f);
  // Each pine is its centre column, its top row and a size factor.
  const float pines[][3] = {
      {556, 308, 1.0f}, {584, 296, 1.25f}, {612, 316, 0.9f}, {530, 330, 0.7f}};
  for (const auto& pine : pines) {
    const float top = pine[1], height = 62 * pine[2], halfWidth = 15 * pine[2];
    const float t = (y - top) / height;
    if (t < 0 || t > 1.1f) continue;
    // The sawtooth of 4t gives four tiers, each starting narrow and widening; the 1.5 floor keeps
    // the tip at least three pixels wide.
    const float tiers = 0.55f + 0.45f * std::fmod(t * 4.0f, 1.0f);
    const float width = std::max(halfWidth * std::min(t, 1.0f) * tiers, 1.5f);
    cover = std::max(cover, Clamp01(width - std::fabs(x - pine[0]) + 0.5f));
  }
  return cover;
}

// The glass panel behind the buttons: darker, a thin light rim, rounded corners.
void PaintPanel(Image& image) {
  const float left = 22, top = 42, right = 318, bottom = 288, radius = 12;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Distance past the rectangle shrunk by the radius; minus the radius it is negative inside
      // and 0 on the rounded outline, but it stops at −12 once a pixel is more than 12 pixels in.
      const float dx = std::max({left + radius - px, px - (right - radius), 0.0f});
      const float dy = std::max({top + radius - py, py - (bottom - radius), 0.0f});
      const float outside = std::hypot(dx, dy) - radius;  // < 0 inside
      const float inside = Clamp01(0.5f - outside);
      // Peaks at outside −0.5, the pixel just inside the edge, and fades to nothing one pixel
      // either way.
      const float rim = Clamp01(1 - std::fabs(outside + 0.5f)) * 0.35f;
      Rgb& pixel = image.At(x, y);
      pixel = Mix(pixel, Mix(Hex(0x080A1C), pixel, 0.42f), inside * 0.85f);
      pixel = Mix(pixel, Hex(0xFFE0C0), rim);
    }
  }
}

// Order matters: the lake reads the finished sky rows, the shore and pines come after so they are
// not mirrored, and the panel is laid over everything.
Image PaintBackground() {
  Image image(ArtWidth, ArtHeight);
  for (int y = 0; y < ArtHeight; ++y) {
    for (int x = 0; x < ArtWidth; ++x) {
      if (y < Shoreline) image.At(x, y) = PaintAboveShore(x, y);
    }
  }
  for (int y = static_cast<int>(Shoreline); y < ArtHeight; ++y) {
    for (int x = 0; x < ArtWidth; ++x) image.At(x, y) = PaintLake(image, x, y);
  }
  for (int y = 0; y < ArtHeight; ++y) {
    for (int x = 0; x < ArtWidth; ++x) {
      const float cover = ForegroundCover(static_cast<float>(x), static_cast<float>(y));
      image.At(x, y) = Mix(image.At(x, y), Hex(0x07060E), cover);
    }
  }
  PaintPanel(image);
  return image;
}

// ---- The icon: the same scene on a rounded tile ----

struct Rgba {
  Rgb Color;
  float Alpha = 0;
};

// A rounded square whose corner radius is 0.2 of the side; points outside return alpha 0.
Rgba IconSample(float u, float v) {  // u, v in 0..1, v down
  const float radius = 0.2f, edge = 0.5f - radius;
  const float dx = std::max(std::fabs(u - 0.5f) - edge, 0.0f);
  const float dy = std::max(std::fabs(v - 0.5f) - edge, 0.0f);
  if (std::hypot(dx, dy) > radius) return {};
  Rgb color = Mix(Hex(0x2A2360), Hex(0xF08A50), SmoothStep(0.05f, 0.75f, v));
  if (std::hypot(u - 0.62f, v - 0.52f) < 0.2f) color = Hex(0xFFE2A0);
  // A zigzag mountain line between v 0.62 and 0.74.
  const float mountain = 0.62f + 0.12f * std::fabs(std::fmod(u * 2.2f + 0.3f, 1.0f) - 0.5f) * 2;
  if (v > mountain) color = Hex(0x1A1428);
  if (v > 0.82f) color = Hex(0x2C3F74);
  return {color, 1};
}

// Averages 4x4 samples per pixel so the tile's edge and shapes are smooth.
std::vector<Rgba> PaintIcon(int size) {
  std::vector<Rgba> pixels(size * size);
  constexpr int Samples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const float u = (x + (sx + 0.5f) / Samples) / size;
          const float v = (y + (sy + 0.5f) / Samples) / size;
          const Rgba sample = IconSample(u, v);
          // Colour is weighted by alpha and later divided by the total, so edge pixels keep the
          // tile's colour instead of darkening; alpha becomes the fraction of the 16 samples
          // inside.
          sum.Color = Add(sum.Color, Scale(sample.Color, sample.Alpha));
          sum.Alpha += sample.Alpha;
        }
      }
      const float n = Samples * Samples;
      pixels[y * size + x] =
          sum.Alpha > 0 ? Rgba{Scale(sum.Color, 1 / sum.Alpha), sum.Alpha / n} : Rgba{};
    }
  }
  return pixels;
}

// ---- File writing, little-endian, field by field ----

class Bytes {
 public:
  void U8(std::uint32_t v) { Data.push_back(static_cast<char>(v & 0xFF)); }
  void U16(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  std::string Data;
};

std::uint32_t ToByte(float v) {
  // Rounds to nearest after clamping: 0.5 gives 128, and −0.2 gives 0.
  return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255));
}

void InfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize) {
  out.U32(40);
  out.U32(static_cast<std::uint32_t>(width));
  out.U32(static_cast<std::uint32_t>(height));
  out.U16(1);
  out.U16(static_cast<std::uint32_t>(bitCount));
  out.U32(0);  // no compression
  out.U32(imageSize);
  out.U32(2835);  // 72 dots per inch
  out.U32(2835);
  out.U32(0);
  out.U32(0);
}

std::string BitmapFile(const Image& image) {
  // Rows are padded to a multiple of four bytes: width 3 needs 9 bytes and takes 12; 640 × 3 =
  // 1920 needs no padding.
  const std::uint32_t rowSize = (image.Width * 3 + 3) & ~3u;
  const std::uint32_t imageSize = rowSize * image.Height;
  Bytes out;
  out.U8('B');
  out.U8('M');
  // The 14-byte file header plus the 40-byte info header come before the pixels, so both count in
  // the size and the offset.
  out.U32(14 + 40 + imageSize);
  out.U32(0);
  out.U32(14 + 40);
  InfoHeader(out, image.Width, image.Height, 24, imageSize);
  // Rows go out bottom first, as a positive height in the header means.
  for (int y = image.Height - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width; ++x) {
      const Rgb pixel = image.At(x, y);
      out.U8(ToByte(pixel.B));
      out.U8(ToByte(pixel.G));
      out.U8(ToByte(pixel.R));
    }
    for (std::uint32_t pad = image.Width * 3; pad < rowSize; ++pad) out.U8(0);
  }
  return out.Data;
}

std::string IconImage(int size) {
  const std::vector<Rgba> pixels = PaintIcon(size);
  // One bit per pixel, padded to 32 bits: both 32 and 16 pixels give 4 bytes a row.
  const std::uint32_t maskRow = ((size + 31) / 32) * 4;
  Bytes out;
  // The height is doubled because the colour rows and the mask rows follow each other; the size
  // counts both.
  InfoHeader(out, size, size * 2, 32, size * size * 4 + maskRow * size);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Rgba& pixel = pixels[y * size + x];
      out.U8(ToByte(pixel.Color.B));
      out.U8(ToByte(pixel.Color.G));
      out.U8(ToByte(pixel.Color.R));
      out.U8(ToByte(pixel.Alpha));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (int x = 0; x < size; ++x) {
      // Bits go from the high bit down and are set only where the alpha rounds to 0.
      if (ToByte(pixels[y * size + x].Alpha) == 0) row[x / 8] |= 0x80 >> (x % 8);
    }
    for (std::uint8_t byte : row) out.U8(byte);
  }
  return out.Data;
}

std::string IconFile(const std::vector<int>& sizes) {
  std::vector<std::string> images;
  for (int size : sizes) images.push_back(IconImage(size));
  Bytes out;
  out.U16(0);
  out.U16(1);  // icon
  out.U16(static_cast<std::uint32_t>(sizes.size()));
  // The first image comes after the 6-byte header and one 16-byte entry per image: two sizes give
  // 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out.U8(static_cast<std::uint32_t>(sizes[i]));
    out.U8(static_cast<std::uint32_t>(sizes[i]));
    out.U8(0);  // no palette
    out.U8(0);
    out.U16(1);
    out.U16(32);
    out.U32(static_cast<std::uint32_t>(images[i].size()));
    out.U32(offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out.Data += image;
  return out.Data;
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream file(path, std::ios::binary);
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  // good() turns false if the file could not be opened or the write failed.
  if (file.good()) return true;
  std::fprintf(stderr, "make-demo-art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo-art OUTDIR\n");
    return 2;
  }
  const std::string directory = argv[1];
  const bool written = WriteFile(directory + "/background.bmp", BitmapFile(PaintBackground())) &&
                       WriteFile(directory + "/autorun.ico", IconFile({32, 16}));
  return written ? 0 : 1;
}
