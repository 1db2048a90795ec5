/*
 * Keeps font attributes in shared, reference-counted records. Each TFont points at one
 * TFontResource owned by the single TResourceManager, and each setter copies the current
 * TFontData, edits the copy, acquires the record equal to the result and only then releases the
 * old one. Records are filed under a 16-bit hash and compared whole. A record's platform font is
 * made on the first Handle call and is destroyed with the record. Screen settings live in the
 * current ProcessContext and are read when a TFont is constructed, so fonts made earlier keep the
 * values they read.
 */
#include "graphics/Font.h"

#include <mutex>
#include <unordered_map>

#include "base/AsciiCase.h"
#include "base/MulDiv.h"
#include "base/ProcessContext.h"
#include "base/Utf8.h"
#include "platform/CodePage.h"

namespace {

struct ScreenFontDefaults {
  int PixelsPerInch = 96;
  bool DoubleByte = false;
};

// Every getter and setter below goes through this, so the settings belong to
// ProcessContext::Current() rather than to a global.
ScreenFontDefaults& Defaults() {
  return ProcessContext::Current().Get<ScreenFontDefaults>();
}

constexpr char DefaultFontName[] = "MS Sans Serif";
// The Japanese proportional Gothic face, as Shift-JIS bytes.
constexpr char DoubleByteDefaultFontName[] =
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

// Negation that wraps like the 32-bit machine arithmetic (the lowest value stays itself).
std::int32_t Negate(std::int32_t value) {
  // Going through unsigned makes the subtraction wrap modulo 2^32, so the lowest int32 value maps
  // to itself instead of overflowing.
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

}  // namespace

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

int ScreenPixelsPerInch() {
  return Defaults().PixelsPerInch;
}
void SetScreenPixelsPerInch(int pixelsPerInch) {
  Defaults().PixelsPerInch = pixelsPerInch;
}
bool DoubleByteDefaultFont() {
  return Defaults().DoubleByte;
}
void SetDoubleByteDefaultFont(bool enabled) {
  Defaults().DoubleByte = enabled;
}
void SetScreenFontDefaults(int pixelsPerInch) {
  SetScreenPixelsPerInch(pixelsPerInch);
  SetDoubleByteDefaultFont(SystemCodePage() == 932);
}

TFontData DefaultFontData() {
  TFontData data;
  if (DoubleByteDefaultFont()) {
    data.Name = DoubleByteDefaultFontName;
    // Stored negated so that Size(), which negates again, reads back the point size: at 96 pixels
    // per inch, 9 points gives MulDiv(9, 96, 72) = 12 and Height -12.
    data.Height = Negate(MulDiv(9, ScreenPixelsPerInch(), 72));
    data.Charset = SHIFTJIS_CHARSET;
  } else {
    data.Name = DefaultFontName;
    data.Height = Negate(MulDiv(8, ScreenPixelsPerInch(), 72));
    data.Charset = DEFAULT_CHARSET;
  }
  return data;
}

// Rotates the 16-bit hash left by two and XORs in each byte: Height's four bytes low first, then
// pitch, style bits, charset and the name's bytes. Equal data always hash equal; different data
// may collide, which Acquire handles by comparing whole records.
std::uint16_t FontDataHash(const TFontData& data) {
  std::uint16_t hash = 0;
  const auto add = [&hash](std::uint8_t byte) {
    hash = static_cast<std::uint16_t>(((hash << 2) | (hash >> 14)) ^ byte);
  };
  const auto height = static_cast<std::uint32_t>(data.Height);
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(height >> shift));
  add(data.Pitch);
  add(data.Style.Bits());
  add(data.Charset);
  for (char c : data.Name) add(static_cast<std::uint8_t>(c));
  return hash;
}

// The hash reads Data_, not data, because data has been moved from by then; Data_ is declared
// before HashCode_, so it is initialised first.
TFontResource::TFontResource(TFontData data)
    : Data_(std::move(data)), HashCode_(FontDataHash(Data_)) {}

FontDescription TFontResource::Description() const {
  FontDescription description;
  description.Height = Data_.Height;
  description.Weight = Data_.Style.Contains(fsBold) ? 700 : 400;
  description.Italic = Data_.Style.Contains(fsItalic);
  description.Underline = Data_.Style.Contains(fsUnderline);
  description.StrikeOut = Data_.Style.Contains(fsStrikeOut);
  description.Pitch = Data_.Pitch;
  description.Charset = Data_.Charset;
  if (!EqualsIgnoringAsciiCase(Data_.Name, "Default")) description.Face = Data_.Name;
  return description;
}

// ---- TResourceManager ----------------------------------------------------------------------

struct TResourceManager::Table {
  // Guards Records and every record's RefCount_ and platform font slot; it is mutable so that the
  // const Count and RefCount can lock it.
  mutable std::mutex Lock;
  std::unordered_multimap<std::uint16_t, std::unique_ptr<TFontResource>> Records;
};

TResourceManager::TResourceManager() : Table_(std::make_unique<Table>()) {}
TResourceManager::~TResourceManager() = default;

TResourceManager& TResourceManager::Fonts() {
  static TResourceManager manager;
  return manager;
}

// The hash is computed before locking because it reads only data. A record is kept by unique_ptr,
// so the returned address stays valid until Release drops its count to zero.
const TFontResource* TResourceManager::Acquire(const TFontData& data) {
  const std::uint16_t hash = FontDataHash(data);
  std::lock_guard guard(Table_->Lock);
  auto [first, last] = Table_->Records.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (it->second->Data() == data) {
      ++it->second->RefCount_;
      return it->second.get();
    }
  }
  auto record = std::make_unique<TFontResource>(data);
  record->RefCount_ = 1;
  return Table_->Records.emplace(hash, std::move(record))->second.get();
}

// The record is found by its stored hash and then by address; a pointer not in the table changes
// nothing. At count zero the record and its platform font are destroyed, so the caller's pointer
// must not be used afterwards.
void TResourceManager::Release(const TFontResource* resource) {
  std::lock_guard guard(Table_->Lock);
  auto [first, last] = Table_->Records.equal_range(resource->HashCode());
  for (auto it = first; it != last; ++it) {
    if (it->second.get() != resource) continue;
    if (--it->second->RefCount_ == 0) Table_->Records.erase(it);
    return;
  }
}

// The slot is filled under the table lock, so concurrent callers get one platform font; the
// factory runs while the lock is held, so it must not call into the manager again.
PlatformFont& TResourceManager::Handle(const TFontResource& resource,
                                       const TFont::TPlatformFontFactory& factory) {
  std::lock_guard guard(Table_->Lock);
  std::unique_ptr<PlatformFont>& slot = resource.PlatformFontSlot();
  if (!slot) slot = factory(resource.Description());
  return *slot;
}

std::size_t TResourceManager::Count() const {
  std::lock_guard guard(Table_->Lock);
  return Table_->Records.size();
}

int TResourceManager::RefCount(const TFontResource& resource) const {
  std::lock_guard guard(Table_->Lock);
  return resource.RefCount_;
}

// ---- TFont ---------------------------------------------------------------------------------

TFont::TFont()
    : Resource_(TResourceManager::Fonts().Acquire(DefaultFontData())),
      PixelsPerInch_(ScreenPixelsPerInch()) {}

TFont::~TFont() {
  TResourceManager::Fonts().Release(Resource_);
}

// Equal data returns early, so a setter that changes nothing raises no OnChange. Acquiring before
// releasing keeps Resource_ pointing at a counted record at every step.
void TFont::ChangeData(const TFontData& data) {
  if (data == Resource_->Data()) return;
  const TFontResource* old = Resource_;
  Resource_ = TResourceManager::Fonts().Acquire(data);
  TResourceManager::Fonts().Release(old);
  Changed();
}

// Shares the source's record rather than copying fields. Self-assignment, or a record that is
// already shared, skips the handover and its OnChange; SetColor may still raise another one.
void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  if (source.Resource_ != Resource_) {
    const TFontResource* old = Resource_;
    Resource_ = TResourceManager::Fonts().Acquire(source.Resource_->Data());
    TResourceManager::Fonts().Release(old);
    Changed();
  }
  SetColor(source.Color());
  // Example: a 9-point source at 96 pixels per inch has Height -12; for this font at 120 it
  // becomes MulDiv(9, 120, 72) = 15, so Height -15.
  if (PixelsPerInch_ != source.PixelsPerInch()) SetSize(source.Size());
}

void TFont::SetName(const std::string& name, bool utf8) {
  if (name.empty()) return;
  TFontData data = Resource_->Data();
  data.Name =
      name.substr(0, utf8 ? Utf8PrefixWithinUnits(name, MaxFontNameLength) : MaxFontNameLength);
  ChangeData(data);
}

int TFont::Size() const {
  // Inverse of SetSize: Height -12 at 96 pixels per inch gives -MulDiv(-12, 72, 96) = 9 points.
  return Negate(MulDiv(Height(), 72, PixelsPerInch_));
}

void TFont::SetSize(int size) {
  SetHeight(Negate(MulDiv(size, PixelsPerInch_, 72)));
}

void TFont::SetHeight(int height) {
  TFontData data = Resource_->Data();
  data.Height = height;
  ChangeData(data);
}

void TFont::SetStyle(TFontStyles style) {
  TFontData data = Resource_->Data();
  data.Style = style;
  ChangeData(data);
}

void TFont::SetPitch(int pitch) {
  TFontData data = Resource_->Data();
  // Only the low byte is kept, so 0x102 becomes pitch 2.
  data.Pitch = static_cast<TFontPitch>(pitch & 0xFF);
  ChangeData(data);
}

void TFont::SetCharset(int charset) {
  TFontData data = Resource_->Data();
  data.Charset = static_cast<TFontCharset>(charset & 0xFF);
  ChangeData(data);
}

void TFont::SetColor(TColor color) {
  if (color == Color_) return;
  Color_ = color;
  Changed();
}

PlatformFont& TFont::Handle(const TPlatformFontFactory& factory) const {
  return TResourceManager::Fonts().Handle(*Resource_, factory);
}

// An empty Face keeps the current name because SetName ignores it; each setter that changes
// something raises its own OnChange.
void AssignFontDescription(TFont& font, const FontDescription& desc) {
  font.SetName(desc.Face);
  font.SetHeight(desc.Height);
  TFontStyles style;
  if (desc.Weight >= 700) style.Include(fsBold);
  if (desc.Italic) style.Include(fsItalic);
  if (desc.Underline) style.Include(fsUnderline);
  if (desc.StrikeOut) style.Include(fsStrikeOut);
  font.SetStyle(style);
  font.SetPitch(desc.Pitch);
}
