/*
 * Tests TBitmap loading against small BMP files built in memory by MakeBitmapFile from
 * BitmapFields. Failures are compared as exact "class: message" text through FailureOf. Beyond
 * pixel decoding, the tests pin down the OnChange notifications, the rule that a failed load
 * leaves the old image in place, the size limits, sharing through Assign, and that files get
 * closed on every path. Expected pixels are packed RGB values, so 0xFF0000 is pure red.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ImagingTestSupport.h"
#include "base/Exception.h"

namespace {

const std::string ReadError = "EReadError: Stream read error";
const std::string InvalidBitmap = "EInvalidGraphic: Bitmap image is not valid";

// A 2 by 2, 8-bit picture with the given colour table and pixel rows (bottom row first).
BitmapFields Paletted8(Bytes table, Bytes pixels) {
  // At 8 bits, a 2-pixel row is 2 bytes padded to 4, so two rows take 8 bytes of pixels. ClrUsed
  // counts 4-byte table entries.
  BitmapFields fields;
  fields.Width = 2;
  fields.Height = 2;
  fields.BitCount = 8;
  fields.ClrUsed = static_cast<std::uint32_t>(table.size() / 4);
  fields.ColorTable = std::move(table);
  fields.Pixels = std::move(pixels);
  return fields;
}

// Entries are stored blue, green, red, reserved, so index 0 reads as 0xFF0000 and index 1 as
// 0x0000FF.
const Bytes TwoColors = {0x00, 0x00, 0xFF, 0,   // red
                         0xFF, 0x00, 0x00, 0};  // blue

std::string LoadFailure(const Bytes& file) {
  TBitmap bitmap;
  // Returns "" when the load succeeds.
  return FailureOf([&] { LoadBitmapBytes(bitmap, file); });
}

TEST(BitmapLoad, EmptyStreamMakesAnEmptyBitmapWithoutNotice) {
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(Paletted8(TwoColors, {0, 1, 0, 0, 1, 0, 0, 0})));
  int changes = 0;
  // The handler is attached only after the first load, so that load is not counted.
  bitmap.OnChange = [&](TGraphic&) { ++changes; };
  // An empty stream clears the bitmap yet fires no OnChange.
  LoadBitmapBytes(bitmap, {});
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(changes, 0);
}

TEST(BitmapLoad, LoadingFromTheStreamPositionNotifiesOnce) {
  Bytes file = {'x', 'y', 'z'};
  PutBytes(file, MakeBitmapFile(Paletted8(TwoColors, {0, 1, 0, 0, 1, 0, 0, 0})));
  TMemoryStream stream(file);
  // The loader must start at the current position and skip the three leading bytes, not seek back
  // to 0.
  stream.SetPosition(3);
  TBitmap bitmap;
  int changes = 0;
  bitmap.OnChange = [&](TGraphic& sender) {
    EXPECT_EQ(&sender, &bitmap);
    ++changes;
  };
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(bitmap.Width(), 2);
  // Bottom row first in the file: the file's first row is the picture's last.
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0xFF0000u);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0xFF0000u);
  // The table is kept as packed RGB, with two entries because ClrUsed is 2.
  EXPECT_EQ(bitmap.Image()->ColorTable, (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
}

TEST(BitmapLoad, HeaderFailures) {
  Bytes badType = MakeBitmapFile(Paletted8(TwoColors, {0, 0, 0, 0, 0, 0, 0, 0}));
  // Byte 1 is the second letter of the "BM" signature.
  badType[1] = 'A';
  BitmapFields planes = Paletted8(TwoColors, {0, 0, 0, 0, 0, 0, 0, 0});
  planes.Planes = 2;
  const struct {
    const char* Name;
    Bytes File;
    std::string Failure;
  } cases[] = {
      {"10 bytes", Bytes(10, 'B'), ReadError},
      {"13 bytes", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ReadError},
      {"14 bytes of BA", {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, InvalidBitmap},
      {"type BA", badType, InvalidBitmap},
      {"header ends after the file header",
       {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       InvalidBitmap},
      {"planes 2", MakeBitmapFile(planes), InvalidBitmap},
  };
  // Inputs under the 14-byte file header fail with a read error. Fourteen bytes with a wrong
  // signature, or a correct file header with nothing after it, fail as invalid.
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(c.File), c.Failure) << c.Name;
}

TEST(BitmapLoad, FailuresKeepTheirBaseClasses) {
  TBitmap bitmap;
  // The same 10-byte input must be catchable through both base classes.
  EXPECT_THROW(LoadBitmapBytes(bitmap, Bytes(10, 0)), EFilerError);
  EXPECT_THROW(LoadBitmapBytes(bitmap, Bytes(10, 0)), EStreamError);
  // Twenty zero bytes complete the file header, then fail the signature check as an invalid
  // graphic.
  EXPECT_THROW(LoadBitmapBytes(bitmap, Bytes(20, 0)), EInvalidGraphic);
  EXPECT_THROW(bitmap.LoadFromFile("/nonexistent/x.bmp"), EStreamError);
}

TEST(BitmapLoad, AFailedLoadLeavesTheBitmapAsItWas) {
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(Paletted8(TwoColors, {1, 1, 0, 0, 1, 1, 0, 0})));
  // Image() is a shared pointer, so the equality below shows the very same image object is kept.
  const auto before = bitmap.Image();
  int changes = 0;
  bitmap.OnChange = [&](TGraphic&) { ++changes; };
  Bytes truncated = MakeBitmapFile(Paletted8(TwoColors, {}));
  truncated.resize(truncated.size() - 3);  // inside the colour table
  EXPECT_EQ(FailureOf([&] { LoadBitmapBytes(bitmap, truncated); }), ReadError);
  EXPECT_EQ(bitmap.Image(), before);
  EXPECT_EQ(changes, 0);
}

TEST(BitmapLoad, TopDownRowsKeepTheirOrder) {
  BitmapFields fields;
  fields.Width = 1;
  fields.Height = -100;
  // The first byte of each row is blue, so row y reads back as the pixel value y.
  for (int y = 0; y < 100; ++y) PutBytes(fields.Pixels, {static_cast<std::uint8_t>(y), 0, 0, 0});
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  // A negative height makes the first stored row the top, and Height reports its magnitude.
  EXPECT_EQ(bitmap.Height(), 100);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0u);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 99), 99u);
}

TEST(BitmapLoad, BitFieldMasksFollowA40ByteHeaderAndSitInsideLargerOnes) {
  // 5-6-5 masks; the pixel is pure green, which the 5-5-5 default would read otherwise.
  Bytes masks;
  Put32(masks, 0xF800);
  Put32(masks, 0x07E0);
  Put32(masks, 0x001F);
  // Bytes E0 07 hold 0x07E0, which under these masks is all green. Each header size must give the
  // same pixel and the same stored green mask.
  for (std::uint32_t headerSize : {40u, 52u, 56u, 108u, 124u}) {
    BitmapFields fields;
    fields.HeaderSize = headerSize;
    fields.BitCount = 16;
    fields.Compression = 3;
    fields.Masks = masks;
    fields.Pixels = {0xE0, 0x07, 0, 0};
    TBitmap bitmap;
    LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
    EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x00FF00u) << headerSize;
    EXPECT_EQ(bitmap.Image()->Info.GreenMask, 0x07E0u) << headerSize;
  }
}

TEST(BitmapLoad, PixelFormats) {
  Bytes masks10;  // 10-10-10 in a 32-bit pixel
  Put32(masks10, 0x3FF00000);
  Put32(masks10, 0x000FFC00);
  Put32(masks10, 0x000003FF);
  // Each row covers 3 pixels padded to 4 bytes. At 1 bit, 0b01000000 reads left to right as 0, 1,
  // 0. At 4 bits, 0x01 0x00 gives nibbles 0, 1, 0, high nibble first. At 8 bits, index 7 lies past
  // the two-entry table and reads black.
  const struct {
    const char* Name;
    std::uint16_t BitCount;
    std::uint32_t Compression;
    Bytes Masks;
    Bytes Table;
    Bytes Row;  // one row of width 3
    std::uint32_t Expected[3];
  } cases[] = {
      {"1-bit", 1, 0, {}, TwoColors, {0b01000000, 0, 0, 0}, {0xFF0000, 0x0000FF, 0xFF0000}},
      {"4-bit", 4, 0, {}, TwoColors, {0x01, 0x00, 0, 0}, {0xFF0000, 0x0000FF, 0xFF0000}},
      {"8-bit, index past the table is black",
       8,
       0,
       {},
       TwoColors,
       {1, 0, 7, 0},
       {0x0000FF, 0xFF0000, 0}},
      {"16-bit 5-5-5",
       16,
       0,
       {},
       {},
       {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0},
       {0xFF0000, 0x00FF00, 0x0000FF}},
      {"24-bit",
       24,
       0,
       {},
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0},
       {0x030201, 0x060504, 0x090807}},
      {"32-bit ignores the top byte",
       32,
       0,
       {},
       {},
       {1, 2, 3, 0xFF, 4, 5, 6, 0, 7, 8, 9, 0x80},
       {0x030201, 0x060504, 0x090807}},
      {"32-bit 10-10-10 fields",
       32,
       3,
       masks10,
       {},
       {0x00, 0x00, 0xF0, 0x3F, 0x00, 0xFC, 0x0F, 0x00, 0xFF, 0x03, 0x00, 0x00},
       {0xFF0000, 0x00FF00, 0x0000FF}},
  };
  // At 16 bits, 0x7C00, 0x03E0 and 0x001F fill red, green and blue under the default 5-5-5 layout.
  // At 24 and 32 bits, bytes run blue, green, red, so 1, 2, 3 gives 0x030201. The 10-bit fields
  // keep their top 8 bits.
  for (const auto& c : cases) {
    BitmapFields fields;
    fields.Width = 3;
    fields.BitCount = c.BitCount;
    fields.Compression = c.Compression;
    fields.Masks = c.Masks;
    // Rows without a table leave ClrUsed at 0.
    fields.ClrUsed = static_cast<std::uint32_t>(c.Table.size() / 4);
    fields.ColorTable = c.Table;
    fields.Pixels = c.Row;
    TBitmap bitmap;
    LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixels().Pixel(x, 0), c.Expected[x]) << c.Name;
  }
}

TEST(BitmapLoad, DepthsAndCompressionsTheDecoderRefuses) {
  Bytes gapped;  // green mask with a hole in it
  Put32(gapped, 0xF800);
  // 0x05E0 leaves bit 9 clear inside the green field.
  Put32(gapped, 0x05E0);
  Put32(gapped, 0x001F);
  const struct {
    const char* Name;
    std::uint16_t BitCount;
    std::uint32_t Compression;
    Bytes Masks;
  } cases[] = {
      {"2-bit", 2, 0, {}},
      {"64-bit", 64, 0, {}},
      {"0-bit", 0, 0, {}},
      {"24-bit bit fields", 24, 3, {}},
      {"RLE8 of 4 bits", 4, 1, {}},
      {"RLE4 of 8 bits", 8, 2, {}},
      {"JPEG", 24, 4, {}},
      {"PNG", 24, 5, {}},
      {"mask with a hole", 16, 3, gapped},
  };
  for (const auto& c : cases) {
    BitmapFields fields;
    fields.BitCount = c.BitCount;
    fields.Compression = c.Compression;
    fields.Masks = c.Masks;
    // Plenty of zero pixel bytes, so the failure must come from the header checks and cannot be a
    // short read.
    fields.Pixels = Bytes(2048, 0);
    EXPECT_EQ(LoadFailure(MakeBitmapFile(fields)), InvalidBitmap) << c.Name;
  }
}

// A picture may decode to at most 256 MiB of pixels, whatever its depth: a 54-byte file must
// not make the launcher reserve gigabytes.
TEST(BitmapLoad, SizesPastTheDecoderLimitsAreInvalid) {
  const struct {
    std::int32_t Width;
    std::int32_t Height;
    std::uint16_t BitCount;
  } cases[] = {{0, 1, 24},         {-1, 1, 24},        {1, 0, 24},         {65536, 1, 24},
               {1, 65536, 24},     {1, -65536, 24},    {65535, 65535, 24}, {1, INT32_MIN, 24},
               {INT32_MIN, 1, 24}, {16384, 16384, 24}, {8193, 8192, 32},   {8192, -8193, 1},
               {65535, 1025, 24}};
  for (const auto& c : cases) {
    BitmapFields fields;
    fields.Width = c.Width;
    fields.Height = c.Height;
    fields.BitCount = c.BitCount;
    // Sixteen bytes are far too few for these sizes, so any failure other than invalid would point
    // at the size checks.
    fields.Pixels = Bytes(16, 0);
    EXPECT_EQ(LoadFailure(MakeBitmapFile(fields)), InvalidBitmap) << c.Width << "x" << c.Height;
  }
}

// At the limit a picture still loads: the rows its data does not reach read as zero bytes.
TEST(BitmapLoad, APictureOf256MiBStillLoads) {
  BitmapFields fields;
  fields.Width = 8192;
  fields.Height = 8192;
  fields.BitCount = 32;
  // Only the first pixel is supplied. Being bottom-up, it lands at (0, 8191), and every byte after
  // it reads as zero.
  fields.Pixels = {0x01, 0x02, 0x03, 0x00};
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  EXPECT_EQ(bitmap.Width(), 8192);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 8191), 0x030201u);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 8191), 0u);
  EXPECT_EQ(bitmap.Pixels().Pixel(8191, 0), 0u);
}

TEST(BitmapLoad, AGapAfterTheColourTableShiftsThePicture) {
  BitmapFields fields = Paletted8(TwoColors, {1, 1, 0, 0, 0, 0, 0, 0});
  fields.Gap = {1, 0, 0, 0};  // the offset field points past these
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  // The gap is read as the bottom row; the stored bottom row moves up one.
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 1), 0xFF0000u);
  // The stored first row, {1, 1}, now forms the top row: both blue.
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0x0000FFu);
}

TEST(BitmapLoad, CoreHeaderHas256ThreeByteColours) {
  BitmapFields fields;
  fields.HeaderSize = 12;
  fields.Width = 2;
  fields.Height = 1;
  fields.BitCount = 8;
  // Core-header entries are 3 bytes each (blue = i, green = 0, red = 7), and 256 are read without
  // any ClrUsed.
  for (int i = 0; i < 256; ++i) PutBytes(fields.ColorTable, {static_cast<std::uint8_t>(i), 0, 7});
  fields.Pixels = {3, 255, 0, 0};
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  EXPECT_TRUE(bitmap.Image()->Info.IsCoreHeader);
  EXPECT_EQ(bitmap.Image()->ColorTable.size(), 256u);
  // Index 3 packs red 7, green 0, blue 3.
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x070003u);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0x0700FFu);
}

TEST(BitmapLoad, ColourTableEntriesPast256AreReadAndIgnored) {
  Bytes table;
  // Entry i has red i, so index 255 reads 0xFF0000 and index 5 reads 0x050000. The pixels are
  // still found after all 300 entries.
  for (int i = 0; i < 300; ++i) PutBytes(table, {0, 0, static_cast<std::uint8_t>(i), 0});
  BitmapFields fields = Paletted8(table, {255, 0, 0, 0, 5, 0, 0, 0});
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  EXPECT_EQ(bitmap.Image()->ColorTable.size(), 256u);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0xFF0000u);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x050000u);
}

TEST(BitmapLoad, ShortReadsOfPartsReadAsAWhole) {
  BitmapFields masks;
  masks.BitCount = 16;
  masks.Compression = 3;
  masks.Masks = {0, 0xF8, 0, 0, 0xE0, 0x07};  // half of the masks
  BitmapFields table = Paletted8(TwoColors, {});
  // Three entries are declared but only two are stored, and no pixels follow, so reading the table
  // runs out.
  table.ClrUsed = 3;
  BitmapFields hugeTable = Paletted8(TwoColors, Bytes(8, 0));
  hugeTable.ClrUsed = 305402420;
  // A header claiming more than the file holds makes the remaining size negative: the image
  // size is then the data size, and the file cannot deliver it.
  Bytes longHeader = MakeBitmapFile(BitmapFields{});
  longHeader[14] = 0x90;  // header size 400
  longHeader[15] = 0x01;
  const struct {
    const char* Name;
    Bytes File;
  } cases[] = {
      {"masks", MakeBitmapFile(masks)},
      {"colour table", MakeBitmapFile(table)},
      {"colour table larger than the file", MakeBitmapFile(hugeTable)},
      {"pixel data", longHeader},
  };
  // A short read inside the masks, the table or required pixel data fails the whole load.
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(c.File), ReadError) << c.Name;
}

TEST(BitmapLoad, ShortFinalReadLeavesTheRestAtZeroBytes) {
  // Two rows promised, one and a half stored: the missing bytes read as index 0.
  BitmapFields fields = Paletted8(TwoColors, {1, 1, 0, 0, 1, 0});
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0xFF0000u);
}

TEST(BitmapLoad, ImageSizeSmallerThanThePictureLimitsTheData) {
  BitmapFields fields = Paletted8(TwoColors, {1, 1, 0, 0, 1, 1, 0, 0});
  // Only 4 bytes, one padded row, are read. The bottom row is blue, and the top row reads zero
  // bytes, which is index 0, red.
  fields.SizeImage = 4;
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0x0000FFu);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0xFF0000u);
}

TEST(BitmapLoad, HeaderSizesBelow40ReadOnlyTheirOwnBytes) {
  BitmapFields fields = Paletted8(TwoColors, {});
  const Bytes full = MakeBitmapFile(fields);
  // A 16-byte header: width, height, planes, depth; the rest of the fields are zero, so the
  // table has the default 256 entries.
  Bytes file(full.begin(), full.begin() + 14);
  Put32(file, 16);
  PutBytes(file, Bytes(full.begin() + 18, full.begin() + 30));
  // Entry i has green i, so pixel index 9 reads 0x000900 and index 1 reads 0x000100.
  for (int i = 0; i < 256; ++i) PutBytes(file, {0, static_cast<std::uint8_t>(i), 0, 0});
  PutBytes(file, {9, 2, 0, 0, 0, 1, 0, 0});
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, file);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 1), 0x000900u);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0x000100u);
  // Header sizes too short to hold the planes field fail as invalid.
  for (std::uint32_t size : {0u, 4u, 8u, 11u, 13u}) {
    Bytes shortHeader(full.begin(), full.begin() + 14);
    // Counting its own size field, the header keeps planes at bytes 12 and 13, so any size below
    // 14 leaves it out.
    Put32(shortHeader, size);
    PutBytes(shortHeader, Bytes(full.begin() + 18, full.end()));
    EXPECT_EQ(LoadFailure(shortHeader), InvalidBitmap) << size;
  }
}

TEST(BitmapLoad, MissingFileAndDirectoryCannotBeOpened) {
  const std::string missing = "no/such/dir/../picture.bmp";
  TBitmap bitmap;
  // The message repeats the path exactly as given, ".." included.
  EXPECT_EQ(FailureOf([&] { bitmap.LoadFromFile(missing); }),
            "EFOpenError: Cannot open file " + missing);
  const std::string directory = std::filesystem::temp_directory_path().string();
  // A directory fails with the same open error as a missing file.
  EXPECT_EQ(FailureOf([&] { bitmap.LoadFromFile(directory); }),
            "EFOpenError: Cannot open file " + directory);
  EXPECT_EQ(FailureOf([&] { bitmap.LoadFromFile(""); }), "EFOpenError: Cannot open file ");
}

TEST(BitmapLoad, LoadFromFileReadsTheWholeFile) {
  TBitmap bitmap;
  bitmap.LoadFromFile(TestDataPath("bmpsuite/g/pal8.bmp"));
  // The suite's pal8 picture is 127 by 64, so these checks show its header was parsed from the
  // real file.
  EXPECT_EQ(bitmap.Width(), 127);
  EXPECT_EQ(bitmap.Height(), 64);
}

TEST(BitmapLoad, AssignSharesTheImage) {
  TBitmap source;
  LoadBitmapBytes(source, MakeBitmapFile(Paletted8(TwoColors, {1, 1, 0, 0, 1, 1, 0, 0})));
  TBitmap copy;
  int changes = 0;
  copy.OnChange = [&](TGraphic&) { ++changes; };
  copy.Assign(source);
  // Assign shares the source's image instead of copying it: the same pointer, held by both
  // bitmaps, with one notification.
  EXPECT_EQ(copy.Image(), source.Image());
  EXPECT_EQ(source.Image().use_count(), 2);
  EXPECT_EQ(changes, 1);
}

}  // namespace

namespace {

std::size_t OpenFileCount() {
  std::size_t count = 0;
  // Counts the process's open descriptors. The count is taken the same way before and after, so
  // descriptors held by the iteration itself appear in both.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST(PictureFiles, AreClosedOnEveryPath) {
#ifdef _WIN32
  // Under Wine "/proc/self/fd" is the emulator's own descriptors, which its threads change.
  GTEST_SKIP() << "counts the descriptors of a Linux process";
#endif
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc here";
  const std::size_t before = OpenFileCount();
  // A good file, an invalid one, one that ends in a read error, and an icon file. Each goes
  // through both TBitmap and TIcon, so the success and failure paths of each loader run.
  for (const char* file : {"bmpsuite/g/pal8.bmp", "bmpsuite/b/badplanes.bmp",
                           "bmpsuite/b/badpalettesize.bmp", "ico/serenity/serenity.ico"}) {
    TBitmap bitmap;
    // FailureOf absorbs each failure, so the loop reaches every file.
    FailureOf([&] { bitmap.LoadFromFile(TestDataPath(file)); });
    TIcon icon;
    FailureOf([&] {
      icon.LoadFromFile(TestDataPath(file));
      icon.HandleNeeded();
    });
  }
  // Every bitmap and icon has been destroyed by now, so any extra descriptor is one left open.
  EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
