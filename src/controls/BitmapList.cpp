/*
 * Implements list items, an ordered container of them, and an image list of one bitmap per item.
 * The container keeps raw item pointers: it creates missing items through its factory, adopts
 * ownerless ones and watches foreign-owned ones with free notifications so Notification can drop
 * them. Each structural change calls Change, and an item's own Change reaches the container's
 * OnChange with the item as sender. TSkinBitmapList answers drawing and query calls by looking the
 * item up by index, fetching its bitmap lazily, and throwing EListError for an index that names no
 * bitmap item.
 */
#include "controls/BitmapList.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"

namespace {

[[noreturn]] void ListIndexError(int index) {
  throw EListError(FormatMessage(Messages::SListIndexError, {std::int64_t{index}}));
}

// The clip of ClipDraw: the rectangle moved by the packed offset, within the target's clip.
TSkinDrawTarget ClippedTarget(const TSkinDrawTarget& canvas, const TRect& rect,
                              std::uint32_t offset) {
  // E.g. offset 0x00050003 gives dx 3 and dy 5; both halves are read unsigned, so each shift runs
  // from 0 to 65535.
  const int dx = static_cast<int>(offset & 0xFFFF);
  const int dy = static_cast<int>(offset >> 16);
  return {canvas.View, IntersectRect(canvas.Clip, rect.Offset(dx, dy))};
}

}  // namespace

// ---- TSkinListItem ----

TSkinCustomContainer* TSkinListItem::Container() const {
  return dynamic_cast<TSkinCustomContainer*>(Owner());
}

int TSkinListItem::GetIndex() const {
  TSkinCustomContainer* container = Container();
  // Also -1 when the container does not hold this item.
  return container ? container->IndexOf(this) : -1;
}

void TSkinListItem::Assign(TSkinListItem* source) {
  if (source == this) return;
  // The base class accepts only itself; any other source goes to AssignError.
  AssignError(source);
}

void TSkinListItem::CopyItemFields(const TSkinListItem& source) {
  Compressed_ = source.Compressed_;
  Description_ = source.Description_;
  Ident_ = source.Ident_;
}

void TSkinListItem::Change() {
  // While this item's update lock is held nothing is broadcast; otherwise the container's Update
  // raises OnChange unless the container is locked too.
  if (UpdateLock()) return;
  TSkinCustomComponent::Change();
  if (TSkinCustomContainer* container = Container()) container->Update(this);
}

// ---- TSkinBitmapListItem ----

TSkinBitmapListItem::TSkinBitmapListItem(TComponent* owner)
    : TSkinListItem(owner), Bitmap_(std::make_unique<TBitmap>()) {}

TSkinBitmapListItem::~TSkinBitmapListItem() = default;

TBitmap& TSkinBitmapListItem::GetBitmap() {
  // An empty bitmap is fetched only once loading is over; FreeData empties it so the next call
  // fetches again.
  if (!IsLoading() && Bitmap_->Empty()) FetchFromSource();
  return *Bitmap_;
}

// Only the component source exists here: its items hold their bitmaps themselves, so an empty
// one stays empty. The file, resource and path sources are not part of the launcher.
void TSkinBitmapListItem::FetchFromSource() {
  TSkinCustomContainer* container = Container();
  if (!container) return;
  BeginUpdate();
  switch (container->Source()) {
    case sdComponent:
    case sdFile:
    case sdAppResource:
    case sdLibResource:
    case sdPath:
      break;
  }
  EndUpdate(false);
}

void TSkinBitmapListItem::SetBitmap(const TBitmap& bitmap) {
  Bitmap_->Assign(bitmap);
}

bool TSkinBitmapListItem::GetEmpty() const {
  return Bitmap_->Empty();
}

void TSkinBitmapListItem::FreeData() {
  // Replaced by a new empty bitmap, so GetEmpty turns true and the next GetBitmap fetches from the
  // source.
  Bitmap_ = std::make_unique<TBitmap>();
}

void TSkinBitmapListItem::Assign(TSkinListItem* source) {
  if (source == this) return;
  auto* item = dynamic_cast<TSkinBitmapListItem*>(source);
  if (!item) AssignError(source);
  CopyItemFields(*item);
  // Read through GetBitmap, so an empty source item is fetched before its bitmap is copied.
  Bitmap_->Assign(item->GetBitmap());
  PixelFormat_ = item->PixelFormat_;
}

// ---- TSkinCustomContainer ----

TSkinCustomContainer::TSkinCustomContainer(TComponent* owner, TSkinListItemClass itemClass,
                                           TSkinListItemClassType kind)
    : TSkinBaseContainer(owner), ItemClass_(std::move(itemClass)), Kind_(kind) {}

// The list forgets its items first; the links are detached next, and the owned items go last
// with the component.
TSkinCustomContainer::~TSkinCustomContainer() {
  std::vector<TSkinListItem*> items;
  // Only items with another owner were hooked by Prepared, so only they are unhooked here.
  items.swap(Items_);
  for (TSkinListItem* item : items) {
    if (item->Owner() != this) item->RemoveFreeNotification(this);
  }
}

TSkinListItem* TSkinCustomContainer::Prepared(TSkinListItem* item) {
  if (!item) return ItemClass_(this);
  if (!item->Owner()) InsertComponent(item);
  // An item owned elsewhere may die first; the list then forgets it.
  if (item->Owner() != this) item->FreeNotification(this);
  return item;
}

int TSkinCustomContainer::Add(TSkinListItem* item) {
  Items_.push_back(Prepared(item));
  Change();
  // Read after Change; e.g. 2 when the list held two items before the call.
  return Count() - 1;
}

void TSkinCustomContainer::Insert(int index, TSkinListItem* item) {
  // The limit is Count() + 1, so index may equal Count and append; with 2 items, 0 to 2 are valid.
  CheckIndex(index, Count() + 1);
  Items_.insert(Items_.begin() + index, Prepared(item));
  Change();
}

void TSkinCustomContainer::Delete(int index) {
  CheckIndex(index, Count());
  TSkinListItem* item = Items_[index];
  // Erased before deletion so the list never holds the freed pointer while the item is destroyed.
  Items_.erase(Items_.begin() + index);
  delete item;
  Change();
}

void TSkinCustomContainer::Clear() {
  std::vector<TSkinListItem*> items;
  items.swap(Items_);
  for (TSkinListItem* item : items) delete item;
  Change();
}

void TSkinCustomContainer::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from, Count());
  CheckIndex(to, Count());
  TSkinListItem* item = Items_[from];
  // The insert position counts in the shortened list; e.g. [a, b, c] with Move(0, 2) gives [b, c,
  // a].
  Items_.erase(Items_.begin() + from);
  Items_.insert(Items_.begin() + to, item);
  Change();
}

void TSkinCustomContainer::AddList(TSkinCustomContainer& other) {
  for (int i = 0; i < other.Count(); ++i) {
    TSkinListItem* item = ItemClass_(this);
    // The new item is in Items_ before Assign copies into it; TSkinBitmapListItem::Assign sends a
    // source of another kind to AssignError.
    Items_.push_back(item);
    item->Assign(other.Items_[i]);
  }
  Change();
}

int TSkinCustomContainer::IndexOf(const TSkinListItem* item) const {
  auto found = std::find(Items_.begin(), Items_.end(), item);
  return found == Items_.end() ? -1 : static_cast<int>(found - Items_.begin());
}

TSkinListItem* TSkinCustomContainer::GetItem(int index) const {
  CheckIndex(index, Count());
  return Items_[index];
}

TSkinListItem* TSkinCustomContainer::GetItemByName(const std::string& name) const {
  for (TSkinListItem* item : Items_) {
    if (item->Description() == name) return item;
  }
  return nullptr;
}

void TSkinCustomContainer::Update(TSkinListItem* item) {
  if (!UpdateLock() && OnChange) OnChange(item);
}

void TSkinCustomContainer::SetSource(TSkinContainerSource value) {
  if (Source_ == value) return;
  if (!IsLoading()) {
    // Held data is dropped only outside loading, so each item fetches from the new source on its
    // next GetBitmap.
    for (TSkinListItem* item : Items_) item->FreeData();
  }
  Source_ = value;
  Change();
}

void TSkinCustomContainer::SetPrefix(TSkinPathPrefix value) {
  if (Prefix_ == value) return;
  Prefix_ = value;
  Change();
}

bool TSkinCustomContainer::AcceptsAssign(const TSkinCustomContainer&) const {
  return true;
}

void TSkinCustomContainer::CopyListDefaults(const TSkinCustomContainer& source) {
  DefaultCompressed_ = source.DefaultCompressed_;
}

void TSkinCustomContainer::Assign(TSkinCustomContainer* source) {
  if (source == this) return;
  // A null source or one rejected by AcceptsAssign goes to AssignError; TSkinBitmapList accepts
  // only another TSkinBitmapList or a descendant.
  if (!source || !AcceptsAssign(*source)) AssignError(source);
  BeginUpdate();
  Clear();
  CopyListDefaults(*source);
  AddList(*source);
  EndUpdate(true);
}

void TSkinCustomContainer::Notification(TComponent* component, TOperation operation) {
  TSkinBaseContainer::Notification(component, operation);
  if (operation != opRemove) return;
  // An item owned elsewhere that is being destroyed is only removed from the list, never deleted
  // here.
  auto found = std::find(Items_.begin(), Items_.end(), component);
  if (found != Items_.end()) Items_.erase(found);
}

void TSkinCustomContainer::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) ListIndexError(index);
}

// ---- TSkinCustomImageList ----

void TSkinCustomImageList::SetIndex(std::int32_t value) {
  // A negative value goes through CheckIndex and so EListError; one at or past Count, e.g. 3 in a
  // list of 3, raises EInvalidGraphicOperation.
  if (value < 0) CheckIndex(value, Count());
  if (value >= Count()) {
    throw EInvalidGraphicOperation(FormatMessage(Messages::SListIndexError, {std::int64_t{value}}));
  }
  Index_ = value;
}

// ---- TSkinBitmapList ----

TSkinBitmapList::TSkinBitmapList(TComponent* owner)
    : TSkinCustomImageList(
          owner, [](TComponent* itemOwner) { return new TSkinBitmapListItem(itemOwner); },
          icBitmap) {}

bool TSkinBitmapList::AcceptsAssign(const TSkinCustomContainer& source) const {
  return dynamic_cast<const TSkinBitmapList*>(&source) != nullptr;
}

void TSkinBitmapList::CopyListDefaults(const TSkinCustomContainer& source) {
  TSkinCustomImageList::CopyListDefaults(source);
  // The static_cast holds because Assign has already passed AcceptsAssign, which checked that
  // source is a TSkinBitmapList.
  DefaultPixelFormat_ = static_cast<const TSkinBitmapList&>(source).DefaultPixelFormat_;
}

TSkinBitmapListItem* TSkinBitmapList::GetBitmapListItem(int index) const {
  return dynamic_cast<TSkinBitmapListItem*>(GetItem(index));
}

TBitmap& TSkinBitmapList::GetBitmap() {
  return ItemBitmap(Index());
}

TBitmap& TSkinBitmapList::ItemBitmap(int list) const {
  TSkinBitmapListItem* item = GetBitmapListItem(list);
  // GetItem already throws for an out-of-range index; this covers an item that is not a bitmap
  // item.
  if (!item) ListIndexError(list);
  return item->GetBitmap();
}

bool TSkinBitmapList::Exists(int list) const {
  if (list < 0) ListIndexError(list);
  // A negative index throws, while one past the end only reports false, so callers can return a
  // fallback.
  return list < Count();
}

const Surface& TSkinBitmapList::BmpCanvas(int list) {
  return ItemBitmap(list).Pixels();
}

TRect TSkinBitmapList::ItemRect(int list) {
  const TBitmap& bitmap = ItemBitmap(list);
  return {0, 0, bitmap.Width(), bitmap.Height()};
}

int TSkinBitmapList::Dimensions(int list, int which) {
  if (!Exists(list)) return 0;
  const TBitmap& bitmap = ItemBitmap(list);
  // which 0 asks for the width, any other value the height; a missing item gives 0.
  return which == 0 ? bitmap.Width() : bitmap.Height();
}

int TSkinBitmapList::ItemCount(int list) {
  return Exists(list) && !ItemBitmap(list).Empty() ? 1 : 0;
}

bool TSkinBitmapList::IsValidItem(int list, int) {
  return Exists(list) && !ItemBitmap(list).Empty();
}

void TSkinBitmapList::GetBitmapItem(int list, int, TBitmap* target) {
  TBitmap& bitmap = ItemBitmap(list);
  if (target) target->Assign(bitmap);
}

bool TSkinBitmapList::Masked(int) {
  return false;
}

const std::vector<std::uint32_t>* TSkinBitmapList::Palette(int list) {
  if (!Exists(list)) return nullptr;
  const TBitmap& bitmap = ItemBitmap(list);
  // An empty bitmap, or one without a colour table, gives nullptr.
  if (bitmap.Empty() || bitmap.Image()->ColorTable.empty()) return nullptr;
  return &bitmap.Image()->ColorTable;
}

// A bitmap's own transparent colour is that of its bottom-left pixel.
TColor TSkinBitmapList::TransparentColor(int list, int) {
  if (!Exists(list)) return clWhite;
  const Surface& pixels = ItemBitmap(list).Pixels();
  if (pixels.Empty()) return clWhite;
  // Row Height() - 1 is the bottom row; the surface's 0x00RRGGBB is swapped to 0x00BBGGRR, e.g.
  // 0x00112233 becomes 0x00332211. A missing item or empty picture gives clWhite.
  return PixelToColor(pixels.Pixel(0, pixels.Height() - 1));
}

TColor TSkinBitmapList::GetColorAtPoint(TPoint point, int list, int) {
  if (!Exists(list)) return clWhite;
  const Surface& pixels = ItemBitmap(list).Pixels();
  // A point outside the picture gives clNone, while a missing item gives clWhite.
  if (!TRect{0, 0, pixels.Width(), pixels.Height()}.Contains(point)) return clNone;
  return PixelToColor(pixels.Pixel(point.X, point.Y));
}

void TSkinBitmapList::Draw(const TSkinDrawTarget& canvas, int x, int y, int list, int) {
  const TBitmap& bitmap = ItemBitmap(list);
  // Drawn at the bitmap's own size with its top left at x, y.
  SkinDrawBitmap(canvas, Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap.Pixels(), 0);
}

TRect TSkinBitmapList::DrawExt(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode,
                               int list, int image) {
  const TBitmap& bitmap = ItemBitmap(list);
  const TColor transparent = TransparentColor(list, image);
  // dmClip is removed, so DrawExt never clips; the transparent colour is the item's own, converted
  // back to surface order.
  return SkinDrawBitmap(canvas, rect, bitmap.Pixels(), mode & ~dmClip,
                        ExplicitColorToPixel(transparent));
}

void TSkinBitmapList::ClipDraw(const TSkinDrawTarget& canvas, const TRect& rect, TSkinDrawMode mode,
                               std::uint32_t offset, TColor transparentColor, int list, int) {
  const TBitmap& bitmap = ItemBitmap(list);
  // Without dmClip the offset is ignored and the target's own clip applies; the caller's
  // transparentColor is used, not the item's.
  const TSkinDrawTarget target = (mode & dmClip) ? ClippedTarget(canvas, rect, offset) : canvas;
  // A 32-bit surface has no palette to realise.
  SkinDrawBitmap(target, rect, bitmap.Pixels(), mode, ExplicitColorToPixel(transparentColor));
}

// A loaded picture is never changed in place (a new load replaces it), so it can be shared.
std::shared_ptr<const Surface> TSkinBitmapList::SharedPicture(int list, int) {
  if (!Exists(list)) return nullptr;
  const std::shared_ptr<const TBitmapImage>& image = ItemBitmap(list).Image();
  if (!image) return nullptr;
  // The aliasing constructor shares ownership of the whole image while pointing at its Pixels
  // member, so the surface stays valid for as long as any holder keeps the returned pointer.
  return std::shared_ptr<const Surface>(image, &image->Pixels);
}
