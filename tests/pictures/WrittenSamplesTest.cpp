// The sample files the Linux build wrote, read by this build: on Windows, the system's codecs
// must give the pixels the Linux build shows (PNG exactly, JPEG within 2 levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "imaging/JpegHeader.h"
#include "pictures/SampleCheck.h"
#include "pictures/SampleFiles.h"
#include "platform/png/Jpeg.h"

#ifdef _WIN32
namespace {

// Wine's decoder (unlike Windows 8.1 and later) hands over no planes, so colour stored at lower
// resolution is brought to full resolution by Wine's own upsampling, which differs from ours by
// up to 5 levels at the picture's edges.
constexpr int WithoutPlanesTolerance = 5;

bool IsSubsampledJpeg(const std::vector<std::uint8_t>& bytes) {
  const std::optional<TJpegHeader> header = ReadJpegHeader(bytes.data(), bytes.size());
  if (!header || header->Components != 3) return false;
  return std::any_of(header->AcrossSampling.begin(), header->AcrossSampling.end(),
                     [&](int factor) { return factor != header->AcrossSampling[0]; }) ||
         std::any_of(header->DownSampling.begin(), header->DownSampling.end(),
                     [&](int factor) { return factor != header->DownSampling[0]; });
}

bool SystemHandsOverPlanes(const std::vector<std::uint8_t>& bytes) {
  std::array<JpegPlane, 3> planes;
  return DecodeJpegPlanes(bytes.data(), bytes.size(), planes);
}

}  // namespace
#endif

TEST(WrittenSamples, EverySampleFileReadsAsTheLinuxBuildReadsIt) {
  std::vector<PictureSample> samples = ReadSampleFiles(AUTORUN_PICTURE_SAMPLES);
  if (samples.empty()) GTEST_SKIP() << "no sample files in " << AUTORUN_PICTURE_SAMPLES;
  for (PictureSample& sample : samples) {
#ifdef _WIN32
    if (sample.Error.empty() && IsSubsampledJpeg(sample.Bytes) &&
        !SystemHandsOverPlanes(sample.Bytes)) {
      sample.Tolerance = std::max(sample.Tolerance, WithoutPlanesTolerance);
    }
#endif
    ExpectSampleReads(sample);
  }
}

#ifdef _WIN32
// Where the system hands over planes, they are at the sizes the file stores them.
TEST(WrittenSamples, PlanesTheSystemHandsOverAreAtTheirStoredSizes) {
  for (const PictureSample& sample : ReadSampleFiles(AUTORUN_PICTURE_SAMPLES)) {
    if (!sample.Error.empty() || !IsSubsampledJpeg(sample.Bytes)) continue;
    std::array<JpegPlane, 3> planes;
    if (!DecodeJpegPlanes(sample.Bytes.data(), sample.Bytes.size(), planes)) continue;
    SCOPED_TRACE(sample.Name);
    const std::optional<TJpegHeader> header =
        ReadJpegHeader(sample.Bytes.data(), sample.Bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(planes[0].Width, header->Width);
    EXPECT_EQ(planes[0].Height, header->Height);
    EXPECT_LT(planes[1].Width * planes[1].Height, header->Width * header->Height);
  }
}
#endif
