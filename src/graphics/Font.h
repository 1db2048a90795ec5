#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "graphics/Color.h"
#include "platform/CodePage.h"
#include "platform/PlatformFont.h"

// A drawing attribute whose changes its users follow through OnChange.
class TGraphicsObject {
 public:
  using TChangeEvent = std::function<void(TGraphicsObject* sender)>;

  virtual ~TGraphicsObject() = default;

  TChangeEvent OnChange;

 protected:
  void Changed();
};

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// An 8-bit set of TFontStyle: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
class TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle style : styles) Include(style);
  }
  static constexpr TFontStyles FromBits(std::uint8_t bits) {
    TFontStyles styles;
    styles.Bits_ = bits;
    return styles;
  }

  constexpr std::uint8_t Bits() const { return Bits_; }
  constexpr bool Contains(TFontStyle style) const { return (Bits_ & Bit(style)) != 0; }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr void Include(TFontStyle style) { Bits_ |= Bit(style); }
  constexpr void Exclude(TFontStyle style) { Bits_ &= static_cast<std::uint8_t>(~Bit(style)); }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  static constexpr std::uint8_t Bit(TFontStyle style) {
    return static_cast<std::uint8_t>(1u << style);
  }
  std::uint8_t Bits_ = 0;
};

// Any 8-bit value is kept; the three names are the ones the platform understands.
enum TFontPitch : std::uint8_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

using TFontCharset = std::uint8_t;

inline constexpr std::size_t MaxFontNameLength = 31;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;

// Process settings that the platform provides at start-up (or the --dpi option); fonts read
// them when they are created, so nothing here asks the platform itself.
int ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int pixelsPerInch);
// On a double-byte system whose stock font is Shift-JIS the default face is the Japanese
// proportional Gothic face at 9 points; off unless the platform says so.
bool DoubleByteDefaultFont();
void SetDoubleByteDefaultFont(bool enabled);
// Both at start-up: the screen's density, and the double-byte rule, on where the system code
// page is Japanese (932, whose stock font is Shift-JIS).
void SetScreenFontDefaults(int pixelsPerInch);

// Everything that selects a platform font. Equal records are shared between fonts.
struct TFontData {
  std::int32_t Height = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  std::string Name;  // at most MaxFontNameLength characters

  friend bool operator==(const TFontData&, const TFontData&) = default;
};

// The default font data for the current screen settings.
TFontData DefaultFontData();

// One shared font data record: held once by the TResourceManager, counted by its fonts, with
// the platform font made from it on first use.
class TFontResource {
 public:
  explicit TFontResource(TFontData data);

  const TFontData& Data() const { return Data_; }
  std::uint16_t HashCode() const { return HashCode_; }
  // What the platform's font engine needs to make the platform font of this record.
  FontDescription Description() const;
  // The platform font, empty until the platform's font engine fills it.
  std::unique_ptr<PlatformFont>& PlatformFontSlot() const { return PlatformFont_; }

 private:
  friend class TResourceManager;
  TFontData Data_;
  std::uint16_t HashCode_;
  int RefCount_ = 0;
  mutable std::unique_ptr<PlatformFont> PlatformFont_;
};

std::uint16_t FontDataHash(const TFontData& data);

// Takes a font's data record on creation and on every change of its data, and releases it
// when the font leaves it.
class TFont : public TGraphicsObject {
 public:
  using TPlatformFontFactory = std::function<std::unique_ptr<PlatformFont>(const FontDescription&)>;

  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  ~TFont() override;

  // Takes the source's data record and colour; across a different PixelsPerInch the point
  // size, not the pixel height, carries over.
  void Assign(const TFont& source);

  const std::string& Name() const { return Resource_->Data().Name; }
  // An empty name changes nothing; a longer one is cut to MaxFontNameLength characters: bytes
  // of 8-bit text, UTF-16 code units of UTF-8 text (never inside a character).
  void SetName(const std::string& name, bool utf8 = TextIsUtf8());
  int Size() const;
  void SetSize(int size);
  int Height() const { return Resource_->Data().Height; }
  void SetHeight(int height);
  TFontStyles Style() const { return Resource_->Data().Style; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return Resource_->Data().Pitch; }
  void SetPitch(int pitch);
  TFontCharset Charset() const { return Resource_->Data().Charset; }
  void SetCharset(int charset);
  TColor Color() const { return Color_; }
  void SetColor(TColor color);
  int PixelsPerInch() const { return PixelsPerInch_; }
  void SetPixelsPerInch(int pixelsPerInch) { PixelsPerInch_ = pixelsPerInch; }

  const TFontResource& Resource() const { return *Resource_; }
  // The shared platform font, made by the factory when the record has none yet.
  PlatformFont& Handle(const TPlatformFontFactory& factory) const;

 private:
  void ChangeData(const TFontData& data);

  const TFontResource* Resource_;
  TColor Color_ = clWindowText;
  int PixelsPerInch_;
};

// The table of shared font data records.
class TResourceManager {
 public:
  static TResourceManager& Fonts();

  // The record equal to data, added when there is none; its count goes up by one.
  const TFontResource* Acquire(const TFontData& data);
  void Release(const TFontResource* resource);
  PlatformFont& Handle(const TFontResource& resource, const TFont::TPlatformFontFactory& factory);
  std::size_t Count() const;
  int RefCount(const TFontResource& resource) const;

 private:
  struct Table;
  TResourceManager();
  ~TResourceManager();
  std::unique_ptr<Table> Table_;
};

// Takes a system font's face, height, style and pitch; its character set is the caller's to
// decide.
void AssignFontDescription(TFont& font, const FontDescription& desc);
