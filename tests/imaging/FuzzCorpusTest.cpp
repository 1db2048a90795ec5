// Replays the fuzzers' seeds and every input they ever found a fault with: each must load
// or fail with one of the readers' failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImagingTestSupport.h"

namespace {

std::vector<std::filesystem::path> CorpusFiles(const std::string& name) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(AUTORUN_FUZZ_CORPUS) + "/" + name)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST(FuzzCorpus, BitmapInputsLoadOrFailCleanly) {
  const auto files = CorpusFiles("Bitmap");
  EXPECT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    TBitmap bitmap;
    try {
      LoadBitmapBytes(bitmap, ReadFileBytes(path.string()));
    } catch (const Exception&) {
    }
  }
}

TEST(FuzzCorpus, IconInputsLoadOrFailCleanly) {
  const auto files = CorpusFiles("Icon");
  EXPECT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    for (int screenBits : {32, 8}) {
      TIcon icon;
      icon.SetScreenBitsPerPixel(screenBits);
      try {
        LoadIconBytes(icon, ReadFileBytes(path.string()));
        icon.HandleNeeded();
      } catch (const Exception&) {
      }
    }
  }
}

}  // namespace
