// The public BMP suite: good files decode to their reference pictures, bad files never crash,
// and each questionable file has its decision by the reader's own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ImagingTestSupport.h"
#include "platform/png/Png.h"

namespace {

// A PNG that fails to decode records a non-fatal failure, and the image is returned as it stands.
RgbaImage ReadReference(const std::string& name) {
  const Bytes png = ReadFileBytes(TestDataPath("bmpsuite/ref/" + name + ".png"));
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(DecodePng(png.data(), png.size(), image, error)) << name << ": " << error;
  return image;
}

// Writes what was decoded beside the reference for a look.
void WriteActual(const Surface& pixels, const std::string& name) {
  // Each packed RGB pixel becomes four RGBA bytes with alpha 255, matching the Width * 4 stride
  // passed to WritePng.
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : pixels.Pixels()) {
    rgba.insert(rgba.end(), {PixelRed(p), PixelGreen(p), PixelBlue(p), 255});
  }
  std::string error;
  const std::string path =
      (std::filesystem::temp_directory_path() / (name + ".png.actual")).string();
  WritePng(path, pixels.Width(), pixels.Height(), rgba.data(), pixels.Width() * 4, error);
  // This ADD_FAILURE is what fails the test; the written file only helps inspection.
  ADD_FAILURE() << name << " differs from its reference; decoded picture written to " << path;
}

// The largest difference of one channel between the picture and the reference.
int LargestDifference(const Surface& pixels, const RgbaImage& reference) {
  // A size mismatch returns 256, one more than any channel can differ by, so it exceeds every
  // tolerance.
  if (pixels.Width() != reference.Width || pixels.Height() != reference.Height) return 256;
  int largest = 0;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t p = pixels.Pixel(x, y);
      // Reference pixels are RGBA bytes stored row by row. Starting from std::size_t{1} keeps the
      // index arithmetic out of int, and the alpha byte r[3] is never compared.
      const std::uint8_t* r = &reference.Pixels[(std::size_t{1} * y * reference.Width + x) * 4];
      largest = std::max({largest, std::abs(PixelRed(p) - r[0]), std::abs(PixelGreen(p) - r[1]),
                          std::abs(PixelBlue(p) - r[2])});
    }
  }
  return largest;
}

void ExpectMatchesReference(const std::string& file, const std::string& reference, int tolerance) {
  TBitmap bitmap;
  const std::string failure =
      FailureOf([&] { bitmap.LoadFromFile(TestDataPath("bmpsuite/" + file)); });
  ASSERT_EQ(failure, "") << file;
  // Only a picture that differs is written out, and WriteActual also reports the failure.
  if (LargestDifference(bitmap.Pixels(), ReadReference(reference)) > tolerance) {
    WriteActual(bitmap.Pixels(), reference);
  }
}

TEST(BitmapCorpus, GoodFilesMatchTheirReferences) {
  int checked = 0;
  // Each good file is checked against the reference with the same stem, so a file without a PNG
  // under ref fails in ReadReference.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bmpsuite/g"))) {
    const std::string name = entry.path().stem().string();
    // 16-bit references come from a 5/6-bit to 8-bit expansion that may round the other way.
    const int tolerance = name.starts_with("rgb16") ? 1 : 0;
    ExpectMatchesReference("g/" + name + ".bmp", name, tolerance);
    ++checked;
  }
  // Keeps an empty or missing folder from passing with no checks.
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// Decisions on the questionable files. Outcome is the failure ("" when the file loads);
// Looks is the good file's reference it must equal when it loads, within Tolerance, or ""
// when it has no counterpart.
struct Decision {
  // Stem of the file inside the folder, without ".bmp"; it is also the key the tests search by.
  const char* File;
  // The exact text FailureOf must give, or "" when the file must load.
  const char* Outcome;
  // Stem of a good file's reference PNG; "" skips the pixel comparison.
  const char* Looks;
  // Largest channel difference allowed against Looks. Rows with 1 absorb rounding when 5-, 6- or
  // 7-bit fields widen to 8 bits.
  int Tolerance;
  // Printed with every failing expectation, so a broken decision shows its rule.
  const char* Why;
};

// Failure texts take the form "exception class: message", as the read and open failures elsewhere
// also show.
const char Invalid[] = "EInvalidGraphic: Bitmap image is not valid";

// Entries are found by File, so order does not matter. Each file in bmpsuite/q needs exactly one
// entry, and the count check below catches entries whose file has gone.
const Decision Questionable[] = {
    {"pal1huffmsb", Invalid, "", 0, "compression 3 with 1 bit: the decoder knows no such pair"},
    {"pal1p1", "", "", 0, "one colour; index 1 lies past the table and reads as black"},
    {"pal2", Invalid, "", 0, "2 bits per pixel is not a depth of the format"},
    {"pal2color", Invalid, "", 0, "2 bits per pixel is not a depth of the format"},
    {"pal4rlecut", "", "", 0, "data ends early: the rest stays black"},
    {"pal4rletrns", "", "", 0, "delta-skipped pixels stay black"},
    {"pal8offs", "", "", 0, "the offset is not used: the gap shifts the picture"},
    {"pal8os2-hs", "", "pal8", 0, "core header; its height field is what it is"},
    {"pal8os2-sz", "", "pal8", 0, "core header; the size fields are not used"},
    {"pal8os2sp", "", "", 0, "short table of a core header: 256 entries read, picture shifted"},
    {"pal8os2v2", "", "pal8", 0, "64-byte header: fields past 40 kept, not used"},
    {"pal8os2v2-16", "", "pal8", 0, "16-byte header: the missing fields read as zero"},
    {"pal8os2v2-40sz", "", "pal8", 0, "40 bytes of a longer header"},
    {"pal8os2v2-sz", "", "pal8", 0, "64-byte header, size fields not used"},
    {"pal8oversizepal", "", "pal8", 0, "300 colours: entries past 256 read and ignored"},
    {"pal8rlecut", "", "", 0, "data ends early: the rest stays black"},
    {"pal8rletrns", "", "", 0, "delta-skipped pixels stay black"},
    {"rgb16-231", "", "", 0, "any contiguous masks"},
    {"rgb16-3103", "", "", 0, "any contiguous masks"},
    {"rgb16faketrns", "", "rgb16", 1, "the unused top bit is ignored"},
    {"rgb24jpeg", Invalid, "", 0, "JPEG compression: not decoded"},
    {"rgb24largepal", "", "rgb24", 0, "a table on a 24-bit picture is read and not used"},
    {"rgb24png", Invalid, "", 0, "PNG compression: not decoded"},
    {"rgb24rle24", Invalid, "", 0, "compression 4 is not run-length here"},
    {"rgb32-111110", "", "rgb32", 1, "wide masks keep their top 8 bits"},
    {"rgb32-7187", "", "rgb32", 1, "any contiguous masks; 7 bits widen by rounding"},
    {"rgb32-xbgr", "", "rgb32", 0, "masks inside a 124-byte header"},
    {"rgb32fakealpha", "", "rgb32", 0, "no alpha: the top byte is ignored"},
    {"rgb32h52", "", "rgb32", 0, "masks inside a 52-byte header"},
    {"rgba16-1924", "", "", 0, "alpha mask not used; colours from their masks"},
    {"rgba16-4444", "", "", 0, "alpha mask not used; colours from their masks"},
    {"rgba16-5551", "", "rgb16", 1, "alpha mask not used; colours from their masks"},
    {"rgba32-1", "", "", 0, "alpha not used: bitmaps are opaque"},
    {"rgba32-1010102", "", "", 0, "alpha not used: bitmaps are opaque"},
    {"rgba32-2", "", "", 0, "alpha not used: bitmaps are opaque"},
    {"rgba32-61754", "", "", 0, "alpha not used: bitmaps are opaque"},
    {"rgba32-81284", "", "", 0, "alpha not used: bitmaps are opaque"},
    {"rgba32abf", Invalid, "", 0, "compression 6 is not one the decoder knows"},
    {"rgba32h56", "", "", 0, "masks inside a 56-byte header; alpha not used"},
    {"rgba64", Invalid, "", 0, "64 bits per pixel is not a depth of the format"},
};

// Loads folder/File.bmp and requires the failure text to equal Outcome exactly. Pixels are
// compared only when the file loaded and Looks names a reference; for example, "pal8os2v2" must
// load and equal the pal8 reference exactly.
void CheckDecision(const std::string& folder, const Decision& d) {
  TBitmap bitmap;
  const std::string failure = FailureOf(
      [&] { bitmap.LoadFromFile(TestDataPath("bmpsuite/" + folder + "/" + d.File + ".bmp")); });
  EXPECT_EQ(failure, d.Outcome) << d.File << ": " << d.Why;
  // A failed load has no picture to compare, and an empty Looks means no good file shares this
  // picture.
  if (!failure.empty() || std::string(d.Looks).empty()) return;
  const int difference = LargestDifference(bitmap.Pixels(), ReadReference(d.Looks));
  EXPECT_LE(difference, d.Tolerance) << d.File << " against " << d.Looks << ": " << d.Why;
}

TEST(BitmapCorpus, QuestionableFilesFollowTheirDecisions) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bmpsuite/q"))) {
    const std::string name = entry.path().stem().string();
    // A linear search is enough for a table of a few dozen entries.
    const auto decision = std::find_if(std::begin(Questionable), std::end(Questionable),
                                       [&](const Decision& d) { return name == d.File; });
    // ASSERT ends the test at the first file in the folder that has no decision, so a new suite
    // file cannot pass unchecked.
    ASSERT_NE(decision, std::end(Questionable)) << name << " has no decision";
    CheckDecision("q", *decision);
    ++files;
  }
  // Every folder file having an entry, plus equal counts, means no entry names a file missing from
  // the folder.
  EXPECT_EQ(files, std::size(Questionable));
}

}  // namespace

namespace {

// The bad files. Several break only fields the reader never uses, or hold run-length data
// that the reader cuts where it overruns: those load, as the launcher's rules say.
const Decision Bad[] = {
    {"badbitcount", Invalid, "", 0, "30000 bits per pixel"},
    {"badbitssize", "", "", 0, "the image size field only limits the data read"},
    {"baddens1", "", "", 0, "pixels per metre are kept, not used"},
    {"baddens2", "", "", 0, "pixels per metre are kept, not used"},
    {"badfilesize", "", "", 0, "the file size field is not used"},
    {"badheadersize", "", "", 0, "a 66-byte header is read whole; the data follows it"},
    {"badpalettesize", "EReadError: Stream read error", "", 0, "a table larger than the file"},
    {"badplanes", Invalid, "", 0, "planes must be 1"},
    {"badrle", "", "", 0, "runs past the picture are cut"},
    {"badrle4", "", "", 0, "runs past the picture are cut"},
    {"badrle4bis", "", "", 0, "runs past the picture are cut"},
    {"badrle4ter", "", "", 0, "runs past the picture are cut"},
    {"badrlebis", "", "", 0, "runs past the picture are cut"},
    {"badrleter", "", "", 0, "runs past the picture are cut"},
    {"badwidth", Invalid, "", 0, "negative width"},
    {"pal8badindex", "", "", 0, "indices past the table read as black"},
    {"reallybig", Invalid, "", 0, "past the decoder's size limits"},
    {"rgb16-880", "", "", 0, "contiguous masks; blue has none and reads 0"},
    {"rletopdown", Invalid, "", 0, "run-length data is bottom-up only"},
    {"shortfile", "", "", 0, "a short final read: the missing rows read as zero bytes"},
};

TEST(BitmapCorpus, BadFilesFailOrLoadByTheRules) {
  std::size_t files = 0;
  // Same scheme as the questionable files. Of these entries, badpalettesize alone expects a read
  // error; the others either load or fail as invalid.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bmpsuite/b"))) {
    const std::string name = entry.path().stem().string();
    const auto decision = std::find_if(std::begin(Bad), std::end(Bad),
                                       [&](const Decision& d) { return name == d.File; });
    // A bad file without a decision stops the test before anything loads it.
    ASSERT_NE(decision, std::end(Bad)) << name << " has no decision";
    CheckDecision("b", *decision);
    ++files;
  }
  // Equal counts catch a Bad entry that no longer has its file.
  EXPECT_EQ(files, std::size(Bad));
}

}  // namespace
