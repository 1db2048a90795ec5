// Feeds arbitrary bytes to the bitmap reader: it may fail with one of its failures, never
// crash, hang or touch memory outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream(std::vector<std::uint8_t>(data, data + size));
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const Exception&) {
  }
  return 0;
}
