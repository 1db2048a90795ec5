/*
 * Writes each picture sample as a pair of files and reads such a folder back into samples.
 * WriteSampleFiles puts the raw bytes in NAME.picture, and puts a text line and then the pixels as
 * four-byte little-endian words in NAME.expected. ReadSampleFiles finds each .picture and reads
 * the matching .expected. It parses the first line and decodes the bytes after the first newline
 * back into pixels, so both functions must keep the same layout.
 */
#include "pictures/SampleFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because its
// stream iterator starts at end.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void WriteSampleFiles(const std::string& folder, const std::vector<PictureSample>& samples) {
  fs::create_directories(folder);
  for (const PictureSample& sample : samples) {
    // The name is used unchanged as the file stem, so two samples with one name write to the same
    // files.
    std::ofstream picture(fs::path(folder) / (sample.Name + ".picture"), std::ios::binary);
    picture.write(reinterpret_cast<const char*>(sample.Bytes.data()),
                  static_cast<std::streamsize>(sample.Bytes.size()));
    std::ofstream expected(fs::path(folder) / (sample.Name + ".expected"), std::ios::binary);
    // An error sample gets only its error line; continue skips the pixel block.
    if (!sample.Error.empty()) {
      expected << "error " << sample.Error << "\n";
      continue;
    }
    expected << "pixels " << sample.Width << " " << sample.Height << " " << sample.Tolerance
             << "\n";
    for (std::uint32_t p : sample.Pixels) {
      // Low byte first: 0x00FF8040 is written as 40 80 FF 00, and ReadSampleFiles reassembles it
      // with the same shifts.
      const char bytes[4] = {static_cast<char>(p), static_cast<char>(p >> 8),
                             static_cast<char>(p >> 16), static_cast<char>(p >> 24)};
      expected.write(bytes, 4);
    }
  }
}

std::vector<PictureSample> ReadSampleFiles(const std::string& folder) {
  std::vector<PictureSample> samples;
  std::error_code error;
  // The error_code overload makes a missing folder yield no entries instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".picture") continue;
    PictureSample sample;
    sample.Name = entry.path().stem().string();
    sample.Bytes = ReadAll(entry.path());
    const std::vector<std::uint8_t> expected =
        ReadAll(fs::path(entry.path()).replace_extension(".expected"));
    const auto lineEnd = std::find(expected.begin(), expected.end(), '\n');
    std::istringstream line(std::string(expected.begin(), lineEnd));
    std::string kind;
    line >> kind;
    if (kind == "error") {
      // Skips the space after "error", then keeps the rest of the line, inner spaces included, as
      // the message.
      std::getline(line >> std::ws, sample.Error);
    } else {
      line >> sample.Width >> sample.Height >> sample.Tolerance;
      // Pixels start one past the newline. For "pixels 2 1 0\n", first is 13, and two pixels need
      // bytes 13 to 20.
      const std::size_t first = static_cast<std::size_t>(lineEnd - expected.begin()) + 1;
      // A trailing group shorter than four bytes is ignored.
      for (std::size_t at = first; at + 4 <= expected.size(); at += 4) {
        const std::uint8_t* p = &expected[at];
        sample.Pixels.push_back(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
      }
    }
    samples.push_back(std::move(sample));
  }
  // Directory order is unspecified, so sorting by name makes the result repeatable.
  std::sort(samples.begin(), samples.end(),
            [](const PictureSample& a, const PictureSample& b) { return a.Name < b.Name; });
  return samples;
}
