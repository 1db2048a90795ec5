#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "controls/DrawMode.h"
#include "controls/SkinComponent.h"
#include "graphics/Color.h"
#include "imaging/Bitmap.h"

enum TSkinContainerSource : std::uint8_t {
  sdComponent,
  sdFile,
  sdAppResource,
  sdLibResource,
  sdPath
};
enum TSkinPathPrefix : std::uint8_t { ppWindows, ppSystem, ppProgram, ppFixed };
enum TSkinSavePixelFormat : std::uint8_t { spfDefault, spfMono, spf4bit, spf8bit };
enum TSkinListItemClassType : std::uint8_t {
  icImageList,
  icBitmap,
  icWave,
  icStringList,
  icGeneric,
  icRTF,
  icInvalid
};

class TSkinCustomContainer;

// An entry of a container.
class TSkinListItem : public TSkinCustomComponent {
 public:
  using TSkinCustomComponent::TSkinCustomComponent;
  const char* ClassName() const override { return "TSkinListItem"; }

  const std::string& Description() const { return Description_; }
  void SetDescription(const std::string& value) { Description_ = value; }
  std::uint16_t Ident() const { return Ident_; }
  void SetIdent(std::uint16_t value) { Ident_ = value; }
  bool Compressed() const { return Compressed_; }
  void SetCompressed(bool value) { Compressed_ = value; }

  // The item's index in its owning container; -1 when its owner is not a container.
  int GetIndex() const;
  TSkinCustomContainer* Container() const;
  virtual bool GetEmpty() const = 0;
  // Drops the held data so that it is fetched again from the container's source.
  virtual void FreeData() {}
  // Copies the settings and data of another item of the same kind.
  virtual void Assign(TSkinListItem* source);
  // Also tells the owning container (Update) with this item as sender.
  void Change() override;

 protected:
  void CopyItemFields(const TSkinListItem& source);

 private:
  std::string Description_;
  std::uint16_t Ident_ = 0;
  bool Compressed_ = false;
};

// An item holding one bitmap.
class TSkinBitmapListItem : public TSkinListItem {
 public:
  explicit TSkinBitmapListItem(TComponent* owner);
  ~TSkinBitmapListItem() override;
  const char* ClassName() const override { return "TSkinBitmapListItem"; }

  // The bitmap, fetched from the container's source while it is empty.
  TBitmap& GetBitmap();
  // Copies bitmap in; the container is not told.
  void SetBitmap(const TBitmap& bitmap);
  TSkinSavePixelFormat PixelFormat() const { return PixelFormat_; }
  void SetPixelFormat(TSkinSavePixelFormat value) { PixelFormat_ = value; }

  bool GetEmpty() const override;
  void FreeData() override;
  void Assign(TSkinListItem* source) override;

 private:
  void FetchFromSource();

  std::unique_ptr<TBitmap> Bitmap_;
  TSkinSavePixelFormat PixelFormat_ = spfDefault;
};

// Makes the item a list creates for itself.
using TSkinListItemClass = std::function<TSkinListItem*(TComponent* owner)>;

// Ordered items with their management; every change of the items is broadcast.
class TSkinCustomContainer : public TSkinBaseContainer {
 public:
  TSkinCustomContainer(TComponent* owner, TSkinListItemClass itemClass,
                       TSkinListItemClassType kind);
  ~TSkinCustomContainer() override;
  const char* ClassName() const override { return "TSkinCustomContainer"; }

  // A missing item is created by the list, owned by it. An item without an owner is adopted.
  int Add(TSkinListItem* item = nullptr);
  void Insert(int index, TSkinListItem* item = nullptr);
  void Delete(int index);
  void Clear();
  void Move(int from, int to);
  void AddList(TSkinCustomContainer& other);

  int IndexOf(const TSkinListItem* item) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  int GetCount() const { return Count(); }
  bool GetEmpty() const { return Items_.empty(); }
  TSkinListItem* GetItem(int index) const;
  TSkinListItem* GetArrayItem(int index) const { return GetItem(index); }
  // The first item described exactly so; nullptr when none is.
  TSkinListItem* GetItemByName(const std::string& name) const;
  TSkinListItem* GetArrayNameItem(const std::string& name) const { return GetItemByName(name); }

  // Raises the change event with the item as sender; the links are not called.
  void Update(TSkinListItem* item);

  TSkinListItemClassType ListKind() const { return Kind_; }
  bool DefaultCompressed() const { return DefaultCompressed_; }
  void SetDefaultCompressed(bool value) { DefaultCompressed_ = value; }
  TSkinContainerSource Source() const { return Source_; }
  void SetSource(TSkinContainerSource value);
  TSkinPathPrefix Prefix() const { return Prefix_; }
  void SetPrefix(TSkinPathPrefix value);
  const std::string& FileName() const { return FileName_; }
  void SetFileName(const std::string& value) { FileName_ = value; }

  // From a list of the same class or a descendant; anything else fails with EConvertError.
  virtual void Assign(TSkinCustomContainer* source);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Whether source is of this list's class (or a descendant of it).
  virtual bool AcceptsAssign(const TSkinCustomContainer& source) const;
  virtual void CopyListDefaults(const TSkinCustomContainer& source);
  void CheckIndex(int index, int limit) const;

 private:
  TSkinListItem* Prepared(TSkinListItem* item);

  std::vector<TSkinListItem*> Items_;
  TSkinListItemClass ItemClass_;
  TSkinListItemClassType Kind_;
  bool DefaultCompressed_ = false;
  TSkinContainerSource Source_ = sdComponent;
  TSkinPathPrefix Prefix_ = ppProgram;
  std::string FileName_;
};

// The drawing and query interface of image lists. `list` names the item; `image` a sub-image,
// which lists of single pictures ignore.
class TSkinCustomImageList : public TSkinCustomContainer {
 public:
  using TSkinCustomContainer::TSkinCustomContainer;
  const char* ClassName() const override { return "TSkinCustomImageList"; }

  std::int32_t Index() const { return Index_; }
  // Rejects an index at or beyond Count (EInvalidGraphicOperation) and a negative one.
  void SetIndex(std::int32_t value);

  virtual const Surface& BmpCanvas(int list) = 0;
  virtual TRect ItemRect(int list) = 0;
  virtual int Dimensions(int list, int which) = 0;
  virtual int ItemCount(int list) = 0;
  virtual bool IsValidItem(int list, int image) = 0;
  virtual void GetBitmapItem(int list, int image, TBitmap* target) = 0;
  virtual bool Masked(int list) = 0;
  // The picture's colour table; nullptr when it has none.
  virtual const std::vector<std::uint32_t>* Palette(int list) = 0;
  virtual TColor TransparentColor(int list, int image) = 0;
  virtual TColor GetColorAtPoint(TPoint point, int list, int image) = 0;
  virtual void Draw(const TSkinDrawTarget& canvas, int x, int y, int list, int image) = 0;
  virtual TRect DrawExt(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode,
                        int list, int image) = 0;
  // offset packs an x shift of the clip (low 16 bits) and a y shift (high 16 bits).
  virtual void ClipDraw(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode,
                        std::uint32_t offset, TColor transparentColor, int list, int image) = 0;
  // The item's picture itself, shared and never changed, for a control that would otherwise
  // copy it whole at 1:1; nothing when the list has no such picture for the item.
  virtual std::shared_ptr<const Surface> SharedPicture(int, int) { return nullptr; }

 private:
  std::int32_t Index_ = 0;
};

// An image list of one bitmap per item.
class TSkinBitmapList : public TSkinCustomImageList {
 public:
  explicit TSkinBitmapList(TComponent* owner);
  const char* ClassName() const override { return "TSkinBitmapList"; }

  TSkinSavePixelFormat DefaultPixelFormat() const { return DefaultPixelFormat_; }
  void SetDefaultPixelFormat(TSkinSavePixelFormat value) { DefaultPixelFormat_ = value; }

  // The bitmap of item Index.
  TBitmap& GetBitmap();
  TSkinBitmapListItem* GetBitmapListItem(int index) const;

  const Surface& BmpCanvas(int list) override;
  TRect ItemRect(int list) override;
  int Dimensions(int list, int which) override;
  int ItemCount(int list) override;
  bool IsValidItem(int list, int image) override;
  void GetBitmapItem(int list, int image, TBitmap* target) override;
  bool Masked(int list) override;
  const std::vector<std::uint32_t>* Palette(int list) override;
  TColor TransparentColor(int list, int image) override;
  TColor GetColorAtPoint(TPoint point, int list, int image) override;
  void Draw(const TSkinDrawTarget& canvas, int x, int y, int list, int image) override;
  TRect DrawExt(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode, int list,
                int image) override;
  void ClipDraw(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode,
                std::uint32_t offset, TColor transparentColor, int list, int image) override;
  std::shared_ptr<const Surface> SharedPicture(int list, int image) override;

 protected:
  bool AcceptsAssign(const TSkinCustomContainer& source) const override;
  void CopyListDefaults(const TSkinCustomContainer& source) override;

 private:
  // The bitmap of an existing item; EListError for any other index.
  TBitmap& ItemBitmap(int list) const;
  // Whether list names an item; EListError for a negative index.
  bool Exists(int list) const;

  TSkinSavePixelFormat DefaultPixelFormat_ = spfDefault;
};

// Colours of the drawing surface (0x00RRGGBB) and of the caller (0x00BBGGRR).
constexpr TColor PixelToColor(std::uint32_t pixel) {
  return static_cast<TColor>(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
}
constexpr std::uint32_t ExplicitColorToPixel(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}
