/*
 * Turns file contents into "SIZE:HASH" digests and converts a manifest of them between a map and
 * text. FileDigest streams a file in 64 KiB chunks and BytesDigest hashes bytes held in memory,
 * both through ContentDigest, so equal content gives an equal digest whichever way it arrives.
 * ManifestText writes the header line and then one line per place. ParseManifest reads that form
 * back, and ReadManifest loads it from a folder once it is a regular file of bounded size.
 */
#include "pack/PackManifest.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "base/Fnv1a.h"

namespace fs = std::filesystem;

namespace {

// The manifest's first line must be exactly this; ParseManifest refuses any text whose first line
// differs.
constexpr char Header[] = "autorun pack manifest 1";
// No manifest is larger than this: one short line per file of a menu.
constexpr std::uintmax_t MostManifestBytes = 4 << 20;

// The content's size and its hash, written "SIZE:HASH" with the hash in 16 hex digits.
struct ContentDigest {
  Fnv1a64 Hash;
  std::uint64_t Size = 0;

  void Add(std::string_view bytes) {
    Hash.Add(bytes);
    Size += bytes.size();
  }

  std::string Text() const {
    constexpr char Digits[] = "0123456789abcdef";
    const std::uint64_t hash = Hash.Value();
    std::string text(16, '0');
    // Nibble i of the hash lands at position 15 - i, so the most significant digit comes first: a
    // hash of 0x1F gives fourteen zeros and then "1f".
    for (int i = 0; i < 16; ++i) text[15 - i] = Digits[(hash >> (4 * i)) & 0xF];
    return std::to_string(Size) + ":" + text;
  }
};

}  // namespace

std::optional<std::string> FileDigest(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  ContentDigest digest;
  std::array<char, 64 * 1024> chunk{};
  while (in) {
    in.read(chunk.data(), chunk.size());
    // The last read is short and sets the stream's fail state, but gcount still counts the bytes
    // it got, so those bytes are hashed before the loop ends.
    digest.Add(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
  }
  // bad() tells a read error apart from the ordinary end of file, which also ends the loop.
  if (in.bad()) return std::nullopt;
  return digest.Text();
}

std::string BytesDigest(std::string_view bytes) {
  ContentDigest digest;
  digest.Add(bytes);
  return digest.Text();
}

// One line a file: the digest, a blank, the place; the place last, as it may hold blanks.
std::string ManifestText(const PackManifest& manifest) {
  std::string text = std::string(Header) + "\n";
  for (const auto& [place, digest] : manifest) text += digest + " " + place + "\n";
  return text;
}

std::optional<PackManifest> ParseManifest(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != Header) return std::nullopt;
  PackManifest manifest;
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    // The digest runs up to the first blank, so the place may hold blanks itself. A line with no
    // blank, a leading blank or nothing after the blank makes the whole text no manifest, and a
    // place listed twice keeps its later digest.
    if (blank == std::string::npos || blank == 0 || blank + 1 >= line.size()) return std::nullopt;
    manifest[line.substr(blank + 1)] = line.substr(0, blank);
  }
  return manifest;
}

std::optional<PackManifest> ReadManifest(const fs::path& folder) {
  const fs::path file = folder / ManifestFile;
  std::error_code error;
  // symlink_status looks at the link itself, so a link named like the manifest counts as none.
  const fs::file_status status = fs::symlink_status(file, error);
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > MostManifestBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // A file shorter than file_size reported makes the read fail, and the result is nothing.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return ParseManifest(text);
}
