// The sample files the Linux build wrote, read by this build: on Windows, the system's codecs
// must give the pixels the Linux build shows (PNG exactly, JPEG within 2 levels).
#include <gtest/gtest.h>

#include "pictures/SampleCheck.h"
#include "pictures/SampleFiles.h"

TEST(WrittenSamples, EverySampleFileReadsAsTheLinuxBuildReadsIt) {
  const std::vector<PictureSample> samples = ReadSampleFiles(AUTORUN_PICTURE_SAMPLES);
  if (samples.empty()) GTEST_SKIP() << "no sample files in " << AUTORUN_PICTURE_SAMPLES;
  for (const PictureSample& sample : samples) ExpectSampleReads(sample);
}
