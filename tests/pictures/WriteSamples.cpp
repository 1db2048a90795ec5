// write-picture-samples FOLDER: writes the sample files for a build of the other system,
// with the pixels this build reads from them (JPEG within 2 levels elsewhere).
// write-picture-samples --corpus FOLDER: writes the small samples as the seed corpora of the
// PNG and JPEG face fuzz targets (FOLDER/PngFace/, FOLDER/JpegFace/).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Stream.h"
#include "pictures/PictureSamples.h"
#include "pictures/SampleFiles.h"

namespace {

// The decoders differ only in how they round the stored samples: colour stored at lower
// resolution is brought to full resolution by our own code on both systems.
constexpr int CrossSystemJpegTolerance = 2;

// What this build reads becomes the expectation; the table's own is checked by its tests.
void ExpectWhatThisBuildReads(PictureSample& sample, int tolerance) {
  if (!sample.Error.empty()) return;
  TMemoryStream stream(sample.Bytes);
  const std::shared_ptr<const TBitmapImage> image = ReadBitmapImage(stream, SampleBackdrop);
  sample.Pixels.assign(image->Pixels.Pixels().begin(), image->Pixels.Pixels().end());
  sample.Tolerance = tolerance;
}

// Inputs that stay cheap for the fuzzer: the decompression bomb is left out.
constexpr std::size_t MaxSeedSize = 8192;

int WriteCorpus(const std::string& folder) {
  for (const auto& [target, samples] :
       {std::pair{"PngFace", PngSamples()}, std::pair{"JpegFace", JpegSamples()}}) {
    const std::filesystem::path dir = std::filesystem::path(folder) / target;
    std::filesystem::create_directories(dir);
    for (const PictureSample& sample : samples) {
      if (sample.Bytes.size() > MaxSeedSize) continue;
      std::ofstream out(dir / sample.Name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(sample.Bytes.data()),
                static_cast<std::streamsize>(sample.Bytes.size()));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--corpus") return WriteCorpus(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: write-picture-samples [--corpus] FOLDER\n");
    return 2;
  }
  std::vector<PictureSample> samples = PngSamples();
  for (PictureSample& sample : samples) ExpectWhatThisBuildReads(sample, 0);
  for (PictureSample sample : JpegSamples()) {
    ExpectWhatThisBuildReads(sample, CrossSystemJpegTolerance);
    samples.push_back(std::move(sample));
  }
  try {
    WriteSampleFiles(argv[1], samples);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "write-picture-samples: %s\n", error.what());
    return 1;
  }
  return 0;
}
