// Feeds arbitrary bytes to the icon reader and makes the picture, for two requests and two
// screens: it may fail with one of its failures, never crash, hang or touch memory outside
// its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Exception.h"
#include "imaging/Icon.h"
#include "imaging/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (const auto& [requested, screenBits] : {std::pair{0, 32}, std::pair{16, 8}}) {
    TMemoryStream stream(bytes);
    TIcon icon;
    icon.SetSize(requested, requested);
    icon.SetScreenBitsPerPixel(screenBits);
    try {
      icon.LoadFromStream(stream);
      icon.HandleNeeded();
    } catch (const Exception&) {
    }
  }
  return 0;
}
