#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Stream.h"
#include "pictures/PictureSamples.h"

// Reads a sample as a face over the samples' backdrop and compares it with what it should
// give: the pixels within the sample's tolerance, or its error with nothing drawn.
inline void ExpectSampleReads(const PictureSample& sample) {
  SCOPED_TRACE(sample.Name);
  TMemoryStream stream(sample.Bytes);
  std::shared_ptr<const TBitmapImage> image;
  std::string error;
  try {
    image = ReadBitmapImage(stream, SampleBackdrop);
  } catch (const Exception& raised) {
    error = raised.Message();
  }
  if (!sample.Error.empty()) {
    EXPECT_EQ(error, sample.Error);
    EXPECT_FALSE(image);
    return;
  }
  ASSERT_EQ(error, "");
  ASSERT_TRUE(image);
  const Surface& pixels = image->Pixels;
  ASSERT_EQ(pixels.Width(), sample.Width);
  ASSERT_EQ(pixels.Height(), sample.Height);
  int worst = 0;
  int worstAt = 0;
  for (std::size_t i = 0; i < sample.Pixels.size(); ++i) {
    const std::uint32_t got = pixels.Pixels()[i];
    const std::uint32_t want = sample.Pixels[i];
    for (int shift : {0, 8, 16}) {
      const int difference =
          std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF));
      if (difference > worst) {
        worst = difference;
        worstAt = static_cast<int>(i);
      }
    }
  }
  EXPECT_LE(worst, sample.Tolerance)
      << "at x " << worstAt % sample.Width << ", y " << worstAt / sample.Width;
}
