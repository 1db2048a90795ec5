#include "platform/PageFill.h"

#include "platform/Platform.h"

void PrepareForWriting(void* block, std::size_t bytes) {
  // Smaller blocks mostly lie on pages the heap has already made.
  constexpr std::size_t WorthwhileBytes = 64 * 1024;
  if (block && bytes >= WorthwhileBytes && Platform::HasCurrent()) {
    Platform::Current().Host().PrepareForWriting(block, bytes);
  }
}
