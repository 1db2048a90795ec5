/*
 * Tests TIcon's reading of icon files that MakeIconFile and MakeDibImage build byte by byte, with
 * ChooseIconEntry also checked on directory entries alone. The checks cover which image is chosen
 * for the requested size and screen depth, how the AND mask or 32-bit alpha becomes AlphaAt,
 * scaling to the directory size, and the failures. A bad header raises at load, leaving the
 * previous picture in place and OnChange unfired. A fault in the chosen image only surfaces when
 * HandleNeeded is called, as EOutOfResources. Corpus tests compare decoded icons with reference
 * PNGs and record every corpus file's expected outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImagingTestSupport.h"
#include "platform/png/Png.h"

namespace {

// Expected FailureOf texts, written as exception class, colon, message; an empty text means no
// failure.
const std::string InvalidIcon = "EInvalidGraphic: Icon image is not valid";
const std::string OutOfResources = "EOutOfResources: Out of system resources";

// One directory entry: Width and Height are written as single bytes, so 256 wraps to 0; Image is
// the data placed at the entry's offset.
struct IconEntryFields {
  int Width;
  int Height;
  std::uint16_t Colors;
  Bytes Image;
};

// Layout: a 6-byte header (reserved 0, type, count), one 16-byte entry each, then the images back
// to back; with 3 entries the first image starts at 6+48 = 54.
Bytes MakeIconFile(const std::vector<IconEntryFields>& entries, std::uint16_t type = 1) {
  Bytes file;
  Put16(file, 0);
  Put16(file, type);
  Put16(file, static_cast<std::uint32_t>(entries.size()));
  auto offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const IconEntryFields& entry : entries) {
    file.push_back(static_cast<std::uint8_t>(entry.Width));
    file.push_back(static_cast<std::uint8_t>(entry.Height));
    Put16(file, entry.Colors);
    // Every entry claims 1 plane and 32 bits per pixel, whatever its image holds.
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(entry.Image.size()));
    Put32(file, offset);
    // Each offset advances by the previous image's size, matching the back-to-back layout written
    // below.
    offset += static_cast<std::uint32_t>(entry.Image.size());
  }
  for (const IconEntryFields& entry : entries) PutBytes(file, entry.Image);
  return file;
}

// An icon image stored the bitmap way: header (height doubled), table, colour rows, mask rows.
Bytes MakeDibImage(int width, int height, int bitCount, const Bytes& table, const Bytes& rows,
                   const Bytes& mask) {
  Bytes image;
  // 40 is the BITMAPINFOHEADER size the header fields below fill.
  Put32(image, 40);
  Put32(image, static_cast<std::uint32_t>(width));
  // The stored height covers the colour rows plus the same number of mask rows.
  Put32(image, static_cast<std::uint32_t>(height * 2));
  Put16(image, 1);
  Put16(image, static_cast<std::uint32_t>(bitCount));
  // Zero-fills the rest of the 40-byte header, so compression is 0 and no colour count is given.
  image.resize(40, 0);
  PutBytes(image, table);
  PutBytes(image, rows);
  PutBytes(image, mask);
  return image;
}

// A 2 by 2, 24-bit image: bottom row red, green; top row blue, white. The mask hides the
// top-left pixel.
Bytes Dib24TwoByTwo() {
  // Rows run bottom up in blue, green, red byte order, each padded to 8 bytes; the mask has 4-byte
  // rows, and 0x80 in the top row sets its leftmost bit.
  return MakeDibImage(2, 2, 24, {},
                      {0, 0, 0xFF, 0, 0xFF, 0, 0, 0,  // bottom row, padded
                       0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0},
                      {0, 0, 0, 0, 0x80, 0, 0, 0});
}

// A plain square image of the given size for choice tests; its colour tells it apart.
Bytes SolidDib(int size, std::uint8_t blue) {
  Bytes rows;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) PutBytes(rows, {blue, 0, 0});
    // Pads each row to a multiple of 4 bytes; for example, size 5 gives 15 bytes and 1 pad byte,
    // while sizes 4, 16, 32 and 48 need none.
    rows.resize(rows.size() + (4 - size * 3 % 4) % 4, 0);
  }
  // Mask rows hold 1 bit per pixel padded to 32 bits; for size 48 that is 8 bytes by 48 rows, all
  // zero, so every pixel is shown.
  Bytes mask(static_cast<std::size_t>(((size + 31) / 32) * 4 * size), 0);
  return MakeDibImage(size, size, 24, {}, rows, mask);
}

TEST(IconChoice, ChoosesByTheCloserSizeAndTheColourCounts) {
  const struct {
    const char* Name;
    std::vector<TIconDirEntry> Entries;
    int ScreenBits;
    std::size_t Chosen;
  } cases[] = {
      {"16 then 48: the smaller at equal distance", {{16, 16, 0}, {48, 48, 0}}, 32, 0},
      {"48 then 32: the exact size", {{48, 48, 0}, {32, 32, 0}}, 32, 1},
      {"32 then 16: the exact size stays", {{32, 32, 0}, {16, 16, 0}}, 32, 0},
      {"16 colours then unlimited, deep screen", {{32, 32, 16}, {32, 32, 0}}, 32, 1},
      {"16 colours then unlimited, 256-colour screen", {{32, 32, 16}, {32, 32, 0}}, 8, 0},
      {"entry 0 starts even past the screen", {{32, 32, 0}, {32, 32, 16}}, 8, 0},
      {"later entry of the same size and colours wins", {{32, 32, 16}, {32, 32, 16}}, 4, 1},
      {"a larger entry is nearer only when not past", {{48, 48, 0}, {64, 64, 0}}, 32, 0},
      {"width and height both must be closer", {{32, 16, 0}, {16, 32, 0}}, 32, 0},
      {"a stored 0 counts as 0 when choosing", {{0, 0, 0}, {48, 48, 0}}, 32, 0},
      {"no entries", {}, 32, 0},
  };
  for (const auto& c : cases) {
    // Every case requests 32 by 32 and gives the index chosen; an empty list yields 0.
    EXPECT_EQ(ChooseIconEntry(c.Entries, 32, 32, c.ScreenBits), c.Chosen) << c.Name;
  }
}

TEST(IconChoice, ChosenImageSizesTheIcon) {
  const Bytes file = MakeIconFile(
      {{16, 16, 0, SolidDib(16, 1)}, {48, 48, 0, SolidDib(48, 2)}, {32, 32, 0, SolidDib(32, 3)}});
  TIcon icon;
  LoadIconBytes(icon, file);
  // Until Picture() builds the picture, Width reports the requested standard size.
  EXPECT_EQ(icon.Width(), 32);  // the standard size before the picture exists
  ASSERT_NE(icon.Picture(), nullptr);
  EXPECT_EQ(icon.Width(), 32);
  // Colour is 0xRRGGBB, so blue 3 identifies the 32 by 32 entry among the three.
  EXPECT_EQ(icon.Picture()->Color.Pixel(0, 0), 3u);

  TIcon small;
  // Setting the size before loading steers the choice to the 16 by 16 entry.
  small.SetSize(16, 16);
  LoadIconBytes(small, file);
  EXPECT_EQ(small.Picture()->Color.Pixel(0, 0), 1u);
  EXPECT_EQ(small.Width(), 16);
  small.SetSize(48, 48);  // too late: the picture exists
  EXPECT_EQ(small.RequestedWidth(), 16);
}

// A stored 0 is no recorded size: the icon reports the standard size for that side, and its
// pixels are made at the format's 256.
TEST(IconChoice, AStoredZeroSideIsRecordedAsZero) {
  const struct {
    int StoredWidth, StoredHeight;
    int Width, Height;
    int PixelWidth, PixelHeight;
  } cases[] = {
      {0, 0, 32, 32, 256, 256},
      {0, 16, 32, 16, 256, 16},
      {24, 0, 24, 32, 24, 256},
      {16, 16, 16, 16, 16, 16},
  };
  for (const auto& c : cases) {
    TIcon icon;
    // Every case stores the same 4 by 4 image, so the picture size comes from the directory, with
    // 0 becoming 256.
    LoadIconBytes(icon, MakeIconFile({{c.StoredWidth, c.StoredHeight, 0, SolidDib(4, 7)}}));
    ASSERT_NE(icon.Picture(), nullptr);
    EXPECT_EQ(icon.Width(), c.Width) << c.StoredWidth << "x" << c.StoredHeight;
    EXPECT_EQ(icon.Height(), c.Height) << c.StoredWidth << "x" << c.StoredHeight;
    EXPECT_EQ(icon.Picture()->Width(), c.PixelWidth);
    EXPECT_EQ(icon.Picture()->Height(), c.PixelHeight);
    EXPECT_EQ(icon.Picture()->Color.Pixel(0, 0), 7u);
  }
}

TEST(IconChoice, ScreenDepthIsInjected) {
  const Bytes file = MakeIconFile({{32, 32, 16, SolidDib(32, 1)}, {32, 32, 0, SolidDib(32, 2)}});
  // Depths 32 and 16 pick the unlimited-colour entry (blue 2); depth 8 keeps the 16-colour entry
  // (blue 1).
  for (const auto& [bits, blue] : {std::pair{32, 2u}, std::pair{8, 1u}, std::pair{16, 2u}}) {
    TIcon icon;
    icon.SetScreenBitsPerPixel(bits);
    LoadIconBytes(icon, file);
    EXPECT_EQ(icon.Picture()->Color.Pixel(0, 0), blue) << bits;
  }
}

TEST(IconLoad, HeaderIsCheckedAtLoading) {
  const struct {
    const char* Name;
    Bytes File;
    std::string Failure;
  } cases[] = {
      {"cursor", MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}}, 2), InvalidIcon},
      {"type 7", {0, 0, 7, 0, 0, 0}, InvalidIcon},
      {"empty", {}, "EReadError: Stream read error"},
      {"5 bytes", {0, 0, 1, 0, 0}, "EReadError: Stream read error"},
  };
  for (const auto& c : cases) {
    TIcon icon;
    // Each case starts from a good icon, so the check that a failed load keeps the old picture has
    // something to keep.
    LoadIconBytes(icon, MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}}));
    const TIconPicture* before = icon.Picture();
    int changes = 0;
    // Installed after the first load, so only changes made by the failing load are counted.
    icon.OnChange = [&](TGraphic&) { ++changes; };
    EXPECT_EQ(FailureOf([&] { LoadIconBytes(icon, c.File); }), c.Failure) << c.Name;
    EXPECT_EQ(icon.Picture(), before) << c.Name;
    EXPECT_EQ(changes, 0) << c.Name;
  }
}

TEST(IconLoad, SixZeroBytesAreTheDefaultApplicationIcon) {
  TIcon icon;
  int changes = 0;
  icon.OnChange = [&](TGraphic&) { ++changes; };
  // The header reads as reserved 0, type 0, count 0, which, unlike type 7, is accepted as the
  // stock icon with one change.
  LoadIconBytes(icon, Bytes(6, 0));
  EXPECT_EQ(changes, 1);
  ASSERT_NE(icon.Picture(), nullptr);
  EXPECT_TRUE(icon.Picture()->IsStockIcon);
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Height(), 32);
}

TEST(IconLoad, TheAndMaskBecomesTransparency) {
  TIcon icon;
  LoadIconBytes(icon, MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}}));
  const TIconPicture& picture = *icon.Picture();
  // Row 0 is the top, taken from the last stored row: blue, then white.
  EXPECT_EQ(picture.Color.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(picture.Color.Pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(picture.Color.Pixel(0, 1), 0xFF0000u);
  EXPECT_EQ(picture.Color.Pixel(1, 1), 0x00FF00u);
  // The mask bit set in the top row hides only the top-left pixel.
  EXPECT_EQ(picture.AlphaAt(0, 0), 0);
  EXPECT_EQ(picture.AlphaAt(1, 0), 255);
  EXPECT_EQ(picture.AlphaAt(0, 1), 255);
}

TEST(IconLoad, AlphaOfA32BitImageWinsOverItsMask) {
  const Bytes image = MakeDibImage(1, 1, 32, {}, {1, 2, 3, 128}, {0x80, 0, 0, 0});
  TIcon icon;
  LoadIconBytes(icon, MakeIconFile({{1, 1, 0, image}}));
  // The stored bytes are blue 1, green 2, red 3 and alpha 128; alpha 128 holds although the mask
  // bit for this pixel is set.
  EXPECT_EQ(icon.Picture()->Color.Pixel(0, 0), 0x030201u);
  EXPECT_EQ(icon.Picture()->AlphaAt(0, 0), 128);
}

TEST(IconLoad, PalettedImageAndScalingToTheDirectorySize) {
  // A 2 by 1, 4-bit image listed as 4 by 2: every pixel doubles both ways.
  Bytes table(16 * 4, 0);
  // Table entries are 4 bytes in blue, green, red, reserved order, so offset 4*3+2 is entry 3's
  // red.
  table[4 * 3 + 2] = 0xFF;  // entry 3 red
  table[4 * 5 + 0] = 0xFF;  // entry 5 blue
  // 0x35 gives the left pixel index 3 and the right index 5; mask 0x40 sets the second bit, hiding
  // the right pixel.
  const Bytes image = MakeDibImage(2, 1, 4, table, {0x35, 0, 0, 0}, {0x40, 0, 0, 0});
  TIcon icon;
  LoadIconBytes(icon, MakeIconFile({{4, 2, 16, image}}));
  const TIconPicture& picture = *icon.Picture();
  ASSERT_EQ(picture.Width(), 4);
  ASSERT_EQ(picture.Height(), 2);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(picture.Color.Pixel(0, y), 0xFF0000u);
    EXPECT_EQ(picture.Color.Pixel(3, y), 0x0000FFu);
    // Scaling 2 to 4 maps source pixel 0 to columns 0 and 1 and pixel 1 to columns 2 and 3, so the
    // alpha edge falls between columns 1 and 2.
    EXPECT_EQ(picture.AlphaAt(1, y), 255);
    EXPECT_EQ(picture.AlphaAt(2, y), 0);
  }
}

TEST(IconLoad, PngEntryIsDecoded) {
  const std::uint8_t rgba[] = {10, 20, 30, 255, 40, 50, 60, 0};
  const std::string path = (std::filesystem::temp_directory_path() / "icon-entry.png").string();
  std::string error;
  // Stride 8 is two pixels of 4 bytes.
  ASSERT_TRUE(WritePng(path, 2, 1, rgba, 8, error)) << error;
  TIcon icon;
  LoadIconBytes(icon, MakeIconFile({{2, 1, 0, ReadFileBytes(path)}}));
  // ReadFileBytes has already taken the bytes, so the file can go before the checks.
  std::filesystem::remove(path);
  const TIconPicture& picture = *icon.Picture();
  // Red 10, green 20, blue 30 read as 0x0A141E.
  EXPECT_EQ(picture.Color.Pixel(0, 0), 0x0A141Eu);
  EXPECT_EQ(picture.AlphaAt(0, 0), 255);
  EXPECT_EQ(picture.AlphaAt(1, 0), 0);
}

TEST(IconLoad, ImagesTheDecoderCannotMakeRaiseOutOfResources) {
  Bytes badPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
  Bytes rle = Dib24TwoByTwo();
  // Byte 16 of the info header is the compression field; byte 14 below is the bit count.
  rle[16] = 1;
  Bytes depth2 = Dib24TwoByTwo();
  depth2[14] = 2;
  Bytes outside = MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}});
  // The entry's offset field starts 12 bytes into the entry, so the offset becomes 240 while the
  // file is 86 bytes long.
  outside[6 + 12] = 0xF0;  // offset far past the file: the image reads as zeros
  const struct {
    const char* Name;
    Bytes File;
  } cases[] = {
      {"broken PNG", MakeIconFile({{2, 2, 0, badPng}})},
      {"compressed image", MakeIconFile({{2, 2, 0, rle}})},
      {"2 bits per pixel", MakeIconFile({{2, 2, 0, depth2}})},
      {"image outside the file", outside},
      {"no entries", {0, 0, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TIcon icon;
    LoadIconBytes(icon, c.File);  // the header is fine: the failure comes on first need
    // No handle is made, yet the icon is not Empty: the loaded data stays.
    EXPECT_EQ(FailureOf([&] { icon.HandleNeeded(); }), OutOfResources) << c.Name;
    EXPECT_FALSE(icon.HandleAllocated()) << c.Name;
    EXPECT_FALSE(icon.Empty()) << c.Name;
  }
}

TEST(IconLoad, ImageSizeLargerThanTheFileReadsZerosPastIt) {
  Bytes file = MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}});
  // The last 8 bytes are the two mask rows.
  file.resize(file.size() - 8);  // the mask is gone
  // Bytes 8 to 11 of the entry are its size field, which now reads 0x7F0000FF.
  file[6 + 8] = 0xFF;            // and the size claims far more
  file[6 + 11] = 0x7F;
  TIcon icon;
  LoadIconBytes(icon, file);
  // The missing mask reads as zeros, so the top-left pixel that the mask hid is opaque here.
  EXPECT_EQ(icon.Picture()->AlphaAt(0, 0), 255);
  EXPECT_EQ(icon.Picture()->Color.Pixel(0, 1), 0xFF0000u);
}

// An icon file is copied whole; past 64 MiB it is refused, with its size, before any copy.
TEST(IconLoad, AFileOverTheSizeLimitIsRefusedUnread) {
  const Bytes header = MakeIconFile({{16, 16, 0, SolidDib(16, 1)}});
  // 64 << 20 = 67108864 bytes, the limit in the expected message.
  const std::int64_t limit = std::int64_t{64} << 20;
  TZeroTailStream atLimit(header, limit);
  TIcon icon;
  icon.LoadFromStream(atLimit);
  EXPECT_EQ(icon.Picture()->Color.Pixel(0, 0), 1u);

  TZeroTailStream tooLarge(header, limit + 1);
  TIcon refused;
  EXPECT_EQ(FailureOf([&] { refused.LoadFromStream(tooLarge); }),
            "EInvalidGraphic: Icon file is too large (67108865 bytes; the limit is 67108864)");
  // Nothing was read, so the refusal comes from the stream's size alone.
  EXPECT_EQ(tooLarge.BytesRead(), 0);
  EXPECT_TRUE(refused.Empty());
}

TEST(IconLoad, AssignSharesTheImage) {
  TIcon source;
  LoadIconBytes(source, MakeIconFile({{2, 2, 0, Dib24TwoByTwo()}}));
  TIcon copy;
  int changes = 0;
  copy.OnChange = [&](TGraphic&) { ++changes; };
  // Assign fires OnChange once and makes both icons point at one picture.
  copy.Assign(source);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(copy.Picture(), source.Picture());
}

TEST(IconLoad, MissingFileCannotBeOpened) {
  TIcon icon;
  EXPECT_EQ(FailureOf([&] { icon.LoadFromFile("missing.ico"); }),
            "EFOpenError: Cannot open file missing.ico");
}

// The largest difference against a reference picture: alpha everywhere, colour where the
// reference is not fully transparent.
int LargestDifference(const TIconPicture& picture, const RgbaImage& reference) {
  // 256 exceeds any channel difference of at most 255, so a size mismatch can never pass as a
  // match.
  if (picture.Width() != reference.Width || picture.Height() != reference.Height) return 256;
  int largest = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint8_t* r = &reference.Pixels[(std::size_t{1} * y * reference.Width + x) * 4];
      largest = std::max(largest, std::abs(picture.AlphaAt(x, y) - r[3]));
      // Colour under a fully transparent reference pixel is not compared.
      if (r[3] == 0) continue;
      const std::uint32_t p = picture.Color.Pixel(x, y);
      largest = std::max({largest, std::abs(PixelRed(p) - r[0]), std::abs(PixelGreen(p) - r[1]),
                          std::abs(PixelBlue(p) - r[2])});
    }
  }
  return largest;
}

TEST(IconCorpus, SingleImagesMatchTheirPictures) {
  const struct {
    const char* File;
    const char* Reference;
  } cases[] = {
      {"pillow/hopper_mask.ico", "pillow/hopper_mask.png"},
      {"imagers/bmp-24bpp-mask.ico", "imagers/bmp-24bpp-mask.ico.png"},
      {"imagers/png-32bpp-alpha.ico", "imagers/png-32bpp-alpha.ico.png"},
      {"imagers/smile.ico", "imagers/smile.ico.png"},
      {"imagers/lenient-bpp.ico", "imagers/lenient-bpp.ico.png"},
  };
  for (const auto& c : cases) {
    TIcon icon;
    icon.LoadFromFile(TestDataPath(std::string("ico/") + c.File));
    const Bytes png = ReadFileBytes(TestDataPath(std::string("ico/") + c.Reference));
    RgbaImage reference;
    std::string error;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), reference, error)) << c.Reference << error;
    // Both alpha and colour must match exactly.
    EXPECT_EQ(LargestDifference(*icon.Picture(), reference), 0) << c.File;
  }
}

TEST(IconCorpus, KnownPixels) {
  for (const char* file : {"serenity/serenity.ico", "serenity/malformed_maskless.ico"}) {
    TIcon icon;
    icon.LoadFromFile(TestDataPath(std::string("ico/") + file));
    const TIconPicture& picture = *icon.Picture();
    EXPECT_EQ(picture.AlphaAt(0, 0), 0) << file;
    EXPECT_EQ(picture.Color.Pixel(7, 4), PixelFromRgb(161, 0, 0)) << file;
    EXPECT_EQ(picture.AlphaAt(7, 4), 255) << file;
  }
  TIcon conflicting;
  conflicting.LoadFromFile(TestDataPath("ico/imagers/bmp-32bpp-conflicting-and-mask.ico"));
  // This pixel's alpha comes from the 32-bit data, not from the conflicting mask.
  EXPECT_EQ(conflicting.Picture()->AlphaAt(8, 8), 128);
}

// Every corpus file either makes a picture or fails with one of the icon failures.
TEST(IconCorpus, EveryFileLoadsOrFailsCleanly) {
  const struct {
    const char* File;
    std::string Outcome;
    int Size;  // of the picture made for the standard request
  } cases[] = {
      {"imagers/Bad_smile-incorrect-image-length.ico", "", 32},
      {"imagers/bmp-24bpp-mask.ico", "", 32},
      {"imagers/bmp-32bpp-conflicting-and-mask.ico", "", 16},
      {"imagers/crash-981fee302fe0fc543ee48292cc3d6ace7e97e633.ico", OutOfResources, 0},
      {"imagers/lenient-bpp.ico", "", 256},
      {"imagers/multiple_entries_with_different_bit_depth.ico", "", 32},
      {"imagers/oom-ff076e7064c13ec1f8e2c5bbbfb7a77a08db2361.ico", OutOfResources, 0},
      {"imagers/png-32bpp-alpha.ico", "", 32},
      {"imagers/smile.ico", "", 32},
      {"imagers/truncated_mask_32bpp.ico", "", 64},
      {"imagers/two-entry-order-test.ico", "", 48},
      {"pillow/black_and_white.ico", "", 16},
      {"pillow/decompression_bomb.ico", "", 16},
      {"pillow/hopper_draw.ico", "", 16},
      {"pillow/hopper_mask.ico", "", 16},
      {"pillow/hopper_unexpected.ico", "", 16},
      {"pillow/python.ico", "", 32},
      {"serenity/malformed_maskless.ico", "", 16},
      {"serenity/multiple-sizes-with-same-bpp.ico", "", 32},
      {"serenity/oss-fuzz-testcase-62541.ico", "", 1},
      {"serenity/oss-fuzz-testcase-63177.ico", OutOfResources, 0},
      {"serenity/oss-fuzz-testcase-63357.ico", OutOfResources, 0},
      {"serenity/serenity.ico", "", 16},
  };
  for (const auto& c : cases) {
    TIcon icon;
    // Loading and HandleNeeded share one lambda, so a failure at either step is caught; a success
    // gives an empty text.
    const std::string failure = FailureOf([&] {
      icon.LoadFromFile(TestDataPath(std::string("ico/") + c.File));
      icon.HandleNeeded();
    });
    EXPECT_EQ(failure, c.Outcome) << c.File;
    if (failure.empty()) {
      // Size is only checked on success; failing cases carry 0.
      EXPECT_EQ(icon.Picture()->Width(), c.Size) << c.File;
    }
  }
}

}  // namespace
