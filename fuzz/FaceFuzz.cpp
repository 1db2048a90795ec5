// Feeds arbitrary bytes, seeded with PNG or JPEG files, to the face reader: it may fail with one of
// its failures, never crash, hang or touch memory outside its buffers; a picture it reads has
// the size its pixels hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    return 0;
  }
  if (!bitmap.Empty() && bitmap.Pixels().Pixels().size() !=
                             static_cast<std::size_t>(bitmap.Width()) * bitmap.Height()) {
    std::abort();
  }
  return 0;
}
