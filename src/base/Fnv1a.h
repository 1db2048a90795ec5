#pragma once

#include <cstdint>
#include <string_view>

// The 64-bit FNV-1a hash, fed in pieces: quick and stable, enough to name a thing or notice a
// change; it does not resist a crafted collision.
class Fnv1a64 {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      Hash_ ^= static_cast<unsigned char>(c);
      Hash_ *= 0x100000001b3ULL;
    }
  }
  std::uint64_t Value() const { return Hash_; }

 private:
  std::uint64_t Hash_ = 0xcbf29ce484222325ULL;
};
