// Bitmap decoding throughput of 4096 by 4096 pictures, each against the fair baseline: the
// file's bytes copied into a fresh buffer, whose pages the copy touches for the first time as
// the decode touches the picture's. PNG and JPEG faces of 1920 by 1080 are measured against a
// fresh-buffer copy of their decoded pixels instead (their files are much smaller). x_fresh_copy,
// decode time over copy time, is the figure that counts; both are timed in the same iterations, so
// a busy machine slows both alike.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Stream.h"
#include "imaging/YCbCrPlanes.h"
#include "pictures/PictureSamples.h"

namespace {

constexpr int Side = 4096;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

Bytes BitmapFile(int bitCount, std::uint32_t compression, const Bytes& table, const Bytes& data) {
  const auto offset = static_cast<std::uint32_t>(14 + 40 + table.size());
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(offset + data.size()));
  Put32(file, 0);
  Put32(file, offset);
  for (std::uint32_t field : {40u, std::uint32_t{Side}, std::uint32_t{Side}}) Put32(file, field);
  Put16(file, 1);
  Put16(file, static_cast<std::uint32_t>(bitCount));
  Put32(file, compression);
  Put32(file, static_cast<std::uint32_t>(data.size()));
  for (int i = 0; i < 4; ++i) Put32(file, 0);
  file.insert(file.end(), table.begin(), table.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

Bytes GreyTable() {
  Bytes table;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    table.insert(table.end(), {v, v, v, 0});
  }
  return table;
}

Bytes Rgb24File() {
  Bytes data(std::size_t{Side} * Side * 3);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  return BitmapFile(24, 0, {}, data);
}

Bytes Paletted8File() {
  Bytes data(std::size_t{Side} * Side);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  return BitmapFile(8, 0, GreyTable(), data);
}

// Each row alternates a 64-pixel run and 64 pixels stored as they are, then ends its line.
Bytes Rle8File() {
  Bytes data;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; x += 128) {
      data.insert(data.end(), {64, static_cast<std::uint8_t>(y)});
      data.insert(data.end(), {0, 64});
      for (int i = 0; i < 64; ++i) data.push_back(static_cast<std::uint8_t>(x + i));
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  return BitmapFile(8, 1, GreyTable(), data);
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The baseline: a buffer as fresh as a new picture, filled by one memcpy, then released.
void CopyIntoFreshBuffer(const Bytes& file) {
  auto target = std::make_unique_for_overwrite<std::uint8_t[]>(file.size());
  std::memcpy(target.get(), file.data(), file.size());
  benchmark::DoNotOptimize(target.get());
  benchmark::ClobberMemory();
}

void Decode(benchmark::State& state, const Bytes& file, std::size_t baselineBytes = 0) {
  const Bytes baseline(baselineBytes, 0x5A);
  const Bytes& copied = baselineBytes ? baseline : file;
  TMemoryStream stream(file);
  TBitmap bitmap;
  double decodeSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    stream.SetPosition(0);
    bitmap.LoadFromStream(stream);
    benchmark::DoNotOptimize(bitmap.Pixels().Pixels().data());
    decodeSeconds += SecondsSince(start);
    state.PauseTiming();
    start = Clock::now();
    CopyIntoFreshBuffer(copied);
    copySeconds += SecondsSince(start);
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["fresh_copy_ms"] = 1000 * copySeconds / iterations;
  state.counters["x_fresh_copy"] = decodeSeconds / copySeconds;
}

void FreshCopy(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) CopyIntoFreshBuffer(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// What every decode pays before it decodes anything: a fresh picture of 4096 by 4096 pixels,
// its memory touched for the first time.
void BM_FreshSurface(benchmark::State& state) {
  for (auto _ : state) {
    Surface surface(Side, Side);
    benchmark::DoNotOptimize(surface.Pixels().data());
  }
}

const Bytes& Rgb24() {
  static const Bytes file = Rgb24File();
  return file;
}
const Bytes& Paletted8() {
  static const Bytes file = Paletted8File();
  return file;
}
const Bytes& Rle8() {
  static const Bytes file = Rle8File();
  return file;
}

void BM_Decode24Bit(benchmark::State& state) {
  Decode(state, Rgb24());
}
void BM_FreshCopy24BitBytes(benchmark::State& state) {
  FreshCopy(state, Rgb24());
}
void BM_Decode8BitPaletted(benchmark::State& state) {
  Decode(state, Paletted8());
}
void BM_FreshCopy8BitBytes(benchmark::State& state) {
  FreshCopy(state, Paletted8());
}
void BM_DecodeRle8(benchmark::State& state) {
  Decode(state, Rle8());
}
void BM_FreshCopyRle8Bytes(benchmark::State& state) {
  FreshCopy(state, Rle8());
}

// A photograph-like face: smooth gradients with fine detail, so neither codec has it easy.
constexpr int FaceWidth = 1920;
constexpr int FaceHeight = 1080;

std::uint8_t Detail(int x, int y, int channel) {
  return static_cast<std::uint8_t>((x * (channel + 1) / 8 + y / (channel + 2) + (x ^ y) % 7 * 3) &
                                   0xFF);
}

const Bytes& FacePng() {
  static const Bytes file = [] {
    Bytes rgba;
    rgba.reserve(std::size_t{FaceWidth} * FaceHeight * 4);
    for (int y = 0; y < FaceHeight; ++y)
      for (int x = 0; x < FaceWidth; ++x)
        rgba.insert(rgba.end(), {Detail(x, y, 0), Detail(x, y, 1), Detail(x, y, 2), 255});
    return EncodeRgbaPng(FaceWidth, FaceHeight, rgba);
  }();
  return file;
}

const Bytes& FaceJpeg() {
  static const Bytes file = [] {
    Bytes rgb;
    rgb.reserve(std::size_t{FaceWidth} * FaceHeight * 3);
    for (int y = 0; y < FaceHeight; ++y)
      for (int x = 0; x < FaceWidth; ++x)
        rgb.insert(rgb.end(), {Detail(x, y, 0), Detail(x, y, 1), Detail(x, y, 2)});
    return EncodeRgbJpeg(FaceWidth, FaceHeight, rgb, 90);
  }();
  return file;
}

constexpr std::size_t FacePixelBytes = std::size_t{FaceWidth} * FaceHeight * 4;

void BM_DecodePng1080p(benchmark::State& state) {
  Decode(state, FacePng(), FacePixelBytes);
}
void BM_DecodeJpeg1080p(benchmark::State& state) {
  Decode(state, FaceJpeg(), FacePixelBytes);
}

// Colour at half resolution both ways brought to full resolution and converted by our own
// code (what Windows adds to its decoder's work where it hands over the planes), against a
// fresh-buffer copy of the pixels it makes.
void BM_YCbCrPlanes1080p(benchmark::State& state) {
  std::array<Bytes, 3> samples;
  std::array<TYCbCrPlane, 3> planes;
  for (int c = 0; c < 3; ++c) {
    const int step = c == 0 ? 1 : 2;
    const int width = FaceWidth / step;
    const int height = FaceHeight / step;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) samples[c].push_back(Detail(x * step, y * step, c));
    planes[c] = {samples[c].data(), width, height, width, step, step};
  }
  const Bytes baseline(FacePixelBytes, 0x5A);
  std::vector<std::uint8_t> rgba;
  double convertSeconds = 0;
  double copySeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    YCbCrPlanesToRgba(planes, FaceWidth, FaceHeight, rgba);
    benchmark::DoNotOptimize(rgba.data());
    convertSeconds += SecondsSince(start);
    state.PauseTiming();
    start = Clock::now();
    CopyIntoFreshBuffer(baseline);
    copySeconds += SecondsSince(start);
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["fresh_copy_ms"] = 1000 * copySeconds / iterations;
  state.counters["x_fresh_copy"] = convertSeconds / copySeconds;
}

BENCHMARK(BM_DecodePng1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YCbCrPlanes1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode24Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshCopy24BitBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode8BitPaletted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshCopy8BitBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshCopyRle8Bytes)->Unit(benchmark::kMillisecond);

}  // namespace

// A fixed threshold gives every large buffer fresh pages from the system, as in a launcher that
// decodes its one picture; the allocator would otherwise raise it after the first release and
// hand the next buffer out already touched.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
