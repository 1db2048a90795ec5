/*
 * Checks the bitmap list through its public calls. The tests cover the order and count of calls to
 * registered change links and to the list's own OnChange event, and how items are added, moved,
 * deleted and found by description. They also cover index errors and their messages, queries and
 * drawing that read an item's bitmap, Assign between lists, and the cleanup when the list or an
 * item owned elsewhere is destroyed. TCallLog records named calls so a test can compare their
 * exact order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Exception.h"
#include "controls/BitmapList.h"
#include "controls/TestPictures.h"

namespace {

// Records the order in which links and the change event are called.
struct TCallLog {
  std::vector<std::string> Calls;
  void Attach(TSkinChangeLink& link, const std::string& name) {
    // The name is captured by value, but the log is captured by pointer, so it must outlive every
    // link and component it is attached to.
    link.OnChange = [this, name](TComponent*) { Calls.push_back(name); };
  }
  void Attach(TSkinCustomComponent& component) {
    component.OnChange = [this](TComponent*) { Calls.push_back("event"); };
  }
};

// The picture is loaded before Add, so the broadcast from Add already sees a filled bitmap. The
// list is passed as the item's owner.
TSkinBitmapListItem* AddPicture(TSkinBitmapList& list, int width, int height) {
  auto* item = new TSkinBitmapListItem(&list);
  LoadPicture(item->GetBitmap(), PositionPicture(width, height));
  list.Add(item);
  return item;
}

// Returns the message of an exception of the given type, or "no error" when the action throws
// nothing; other exception types pass through to the test.
template <typename Error>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.Message();
  }
  return "no error";
}

}  // namespace

// Links run in the order they were registered, and only then does the list raise its own event.
// Registering a link also sets its Sender to the list.
TEST(BitmapList, AddCallsTheLinksInAttachmentOrderThenTheEvent) {
  TSkinBitmapList list(nullptr);
  TSkinChangeLink first;
  TSkinChangeLink second;
  TCallLog log;
  log.Attach(first, "first");
  log.Attach(second, "second");
  log.Attach(list);
  list.RegisterChanges(&first);
  list.RegisterChanges(&second);
  list.Add();
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"first", "second", "event"}));
  EXPECT_EQ(first.Sender, &list);
}

// Registering the same link twice gives two calls per change, and each UnRegisterChanges removes
// just one occurrence.
TEST(BitmapList, ALinkAttachedTwiceIsCalledTwiceAndDetachedOnceAtATime) {
  TSkinBitmapList list(nullptr);
  auto link = std::make_unique<TSkinChangeLink>();
  TCallLog log;
  log.Attach(*link, "link");
  list.RegisterChanges(link.get());
  list.RegisterChanges(link.get());
  list.Add();
  EXPECT_EQ(log.Calls.size(), 2u);
  list.UnRegisterChanges(link.get());
  EXPECT_EQ(list.Clients().size(), 1u);
  EXPECT_EQ(link->Sender, &list);  // still attached through the other occurrence
  link.reset();                    // must not leave a dangling client behind
  EXPECT_TRUE(list.Clients().empty());
  // This change must reach no link, since the only one listed was destroyed.
  list.Add();
}

// While updates are locked, links are still called for each change but the event is held back.
// EndUpdate(true) calls the links once more and then raises the event once.
TEST(BitmapList, LinksAreCalledWhileUpdatesAreLocked) {
  TSkinBitmapList list(nullptr);
  TSkinChangeLink link;
  TCallLog log;
  log.Attach(link, "link");
  log.Attach(list);
  list.RegisterChanges(&link);
  list.BeginUpdate();
  list.Add();
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"link"}));
  list.EndUpdate(true);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"link", "link", "event"}));
}

// The steps share one list: Add and Insert give Move(0, 1) its two items, and Delete leaves one
// for AddList to extend. Each step must make exactly one link call with the list as sender.
TEST(BitmapList, EveryItemOperationBroadcasts) {
  TSkinBitmapList list(nullptr);
  TSkinBitmapList other(nullptr);
  other.Add();
  TSkinChangeLink link;
  int calls = 0;
  link.OnChange = [&](TComponent* sender) {
    EXPECT_EQ(sender, &list);
    ++calls;
  };
  list.RegisterChanges(&link);
  struct TStep {
    const char* Name;
    std::function<void()> Run;
  } steps[] = {
      {"Add", [&] { list.Add(); }},
      {"Insert", [&] { list.Insert(0); }},
      {"Move", [&] { list.Move(0, 1); }},
      {"Delete", [&] { list.Delete(0); }},
      {"AddList", [&] { list.AddList(other); }},
      {"SetSource", [&] { list.SetSource(sdPath); }},
      {"SetPrefix", [&] { list.SetPrefix(ppFixed); }},
      {"Clear", [&] { list.Clear(); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    calls = 0;
    step.Run();
    EXPECT_EQ(calls, 1);
  }
  calls = 0;
  // After Clear, moving 0 onto 0 and setting the current source and prefix again change nothing,
  // so no link is called.
  list.Move(0, 0);
  list.SetSource(sdPath);
  list.SetPrefix(ppFixed);
  EXPECT_EQ(calls, 0);
}

// Moving index 0 to 2 turns [a, b, c] into [b, c, a]. Deleting index 0 then leaves [c, a], with a
// at index 1.
TEST(BitmapList, ItemManagement) {
  TSkinBitmapList list(nullptr);
  auto* a = new TSkinBitmapListItem(&list);
  auto* b = new TSkinBitmapListItem(&list);
  EXPECT_TRUE(list.GetEmpty());
  EXPECT_EQ(a->GetIndex(), -1);  // created with the list as owner, not yet added
  EXPECT_EQ(list.Add(a), 0);
  EXPECT_EQ(list.Add(b), 1);
  int c = list.Add();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_NE(dynamic_cast<TSkinBitmapListItem*>(list.GetItem(c)), nullptr);
  EXPECT_EQ(list.GetItem(c)->Owner(), &list);
  list.Move(0, 2);
  EXPECT_EQ(list.IndexOf(a), 2);
  EXPECT_EQ(b->GetIndex(), 0);
  list.Delete(0);  // frees b
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetArrayItem(1), a);
  // An item with no owner also reports -1.
  TSkinBitmapListItem loose(nullptr);
  EXPECT_EQ(loose.GetIndex(), -1);
}

// Matching is case-sensitive: "Abc" finds neither "ABC" nor "abc".
TEST(BitmapList, FindsItemsByExactDescription) {
  TSkinBitmapList list(nullptr);
  list.Add();
  list.Add();
  list.GetItem(0)->SetDescription("ABC");
  list.GetItem(1)->SetDescription("abc");
  EXPECT_EQ(list.GetItemByName("abc"), list.GetItem(1));
  EXPECT_EQ(list.GetArrayNameItem("ABC"), list.GetItem(0));
  EXPECT_EQ(list.GetItemByName("Abc"), nullptr);
}

// With one item, each out-of-range index raises EListError whose message carries that index; the
// ClipDraw call fails on its index of 1. SetIndex is the exception: 1 raises
// EInvalidGraphicOperation, while -1 raises EListError.
TEST(BitmapList, IndexErrors) {
  TSkinBitmapList list(nullptr);
  list.Add();
  EXPECT_EQ(MessageOf<EListError>([&] { list.GetItem(1); }), "List index out of bounds (1)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.GetItem(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.Delete(3); }), "List index out of bounds (3)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.IsValidItem(-1, 0); }),
            "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf<EListError>([&] { list.Dimensions(-2, 0); }),
            "List index out of bounds (-2)");
  Surface target(4, 4);
  EXPECT_EQ(MessageOf<EListError>([&] {
              list.ClipDraw({target.View(), {0, 0, 4, 4}}, {0, 0, 4, 4}, dmTile, 0, 0, 1, 0);
            }),
            "List index out of bounds (1)");
  EXPECT_THROW(list.SetIndex(1), EInvalidGraphicOperation);
  EXPECT_THROW(list.SetIndex(-1), EListError);
  list.SetIndex(0);
  EXPECT_EQ(list.Index(), 0);
}

// An item's Change raises the list's event with the item itself as sender, and no link is called.
TEST(BitmapList, UpdateRaisesTheEventWithTheItemButNotTheLinks) {
  TSkinBitmapList list(nullptr);
  list.Add();
  TSkinChangeLink link;
  int linkCalls = 0;
  link.OnChange = [&](TComponent*) { ++linkCalls; };
  list.RegisterChanges(&link);
  TComponent* sender = nullptr;
  list.OnChange = [&](TComponent* s) { sender = s; };
  list.GetItem(0)->Change();
  EXPECT_EQ(sender, list.GetItem(0));
  EXPECT_EQ(linkCalls, 0);
}

// Index 1 is past the only item and gets empty answers: no count, no size, no palette, and white
// for both the transparent color and the pixel color.
TEST(BitmapList, QueriesAnswerFromTheItemsBitmap) {
  TSkinBitmapList list(nullptr);
  AddPicture(list, 7, 5);
  EXPECT_TRUE(list.IsValidItem(0, 5));  // the image index is ignored
  EXPECT_FALSE(list.IsValidItem(1, 0));
  EXPECT_EQ(list.ItemCount(0), 1);
  EXPECT_EQ(list.ItemCount(1), 0);
  EXPECT_EQ(list.Dimensions(0, 0), 7);
  EXPECT_EQ(list.Dimensions(0, 1), 5);
  EXPECT_EQ(list.Dimensions(1, 0), 0);
  EXPECT_EQ(list.ItemRect(0), (TRect{0, 0, 7, 5}));
  EXPECT_FALSE(list.Masked(0));
  EXPECT_EQ(list.Palette(1), nullptr);
  EXPECT_EQ(list.TransparentColor(1, 0), clWhite);
  EXPECT_EQ(list.GetColorAtPoint({0, 0}, 1, 0), clWhite);
  EXPECT_EQ(list.GetColorAtPoint({3, 2}, 0, 0), 0x5A0203);  // red 3, green 2, blue 0x5A
  EXPECT_EQ(list.TransparentColor(0, 0), 0x5A0400);         // the bottom-left pixel
  EXPECT_EQ(list.BmpCanvas(0).Width(), 7);
  TBitmap copy;
  list.GetBitmapItem(0, 0, &copy);
  EXPECT_EQ(copy.Width(), 7);
  // A null target bitmap is accepted without a throw.
  list.GetBitmapItem(0, 0, nullptr);
  EXPECT_EQ(&list.GetBitmap(), &list.GetBitmapListItem(0)->GetBitmap());
}

// Add() leaves the new item's bitmap empty, so the item is invalid until loaded, and loading
// through the item's bitmap calls no link.
TEST(BitmapList, ANewItemStaysEmptyAndLoadingItIsNotBroadcast) {
  TSkinBitmapList list(nullptr);
  list.Add();
  int calls = 0;
  TSkinChangeLink link;
  link.OnChange = [&](TComponent*) { ++calls; };
  list.RegisterChanges(&link);
  TBitmap& bitmap = list.GetBitmapListItem(0)->GetBitmap();
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_FALSE(list.IsValidItem(0, 0));
  LoadPicture(bitmap, PositionPicture(3, 3));
  EXPECT_TRUE(list.IsValidItem(0, 0));
  EXPECT_EQ(calls, 0);
}

// Switching the source empties bitmaps that were already loaded, so item 0 stops being valid.
TEST(BitmapList, ChangingTheSourceDropsTheBitmaps) {
  TSkinBitmapList list(nullptr);
  AddPicture(list, 3, 3);
  list.SetSource(sdLibResource);
  EXPECT_FALSE(list.IsValidItem(0, 0));
}

// Assign replaces the target's two items with a copy of the source's one. It makes three link
// calls, then raises the event once. The copy is a new item owned by the target that carries
// description, ident, compression, pixel format and pixels, and the list defaults come across too.
// A null source raises EConvertError with the message shown.
TEST(BitmapList, AssignCopiesItemsAndDefaults) {
  TSkinBitmapList source(nullptr);
  TSkinBitmapListItem* item = AddPicture(source, 4, 2);
  item->SetDescription("back");
  item->SetIdent(7);
  item->SetCompressed(true);
  item->SetPixelFormat(spf8bit);
  source.SetDefaultCompressed(true);
  source.SetDefaultPixelFormat(spf4bit);
  TSkinBitmapList target(nullptr);
  target.Add();
  target.Add();
  TCallLog log;
  TSkinChangeLink link;
  log.Attach(link, "link");
  log.Attach(target);
  target.RegisterChanges(&link);
  target.Assign(&source);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"link", "link", "link", "event"}));
  ASSERT_EQ(target.Count(), 1);
  auto* copy = target.GetBitmapListItem(0);
  EXPECT_NE(copy, item);
  EXPECT_EQ(copy->Owner(), &target);
  EXPECT_EQ(copy->Description(), "back");
  EXPECT_EQ(copy->Ident(), 7);
  EXPECT_TRUE(copy->Compressed());
  EXPECT_EQ(copy->PixelFormat(), spf8bit);
  EXPECT_EQ(copy->GetBitmap().Width(), 4);
  EXPECT_TRUE(target.DefaultCompressed());
  EXPECT_EQ(target.DefaultPixelFormat(), spf4bit);
  EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(nullptr); }),
            "Cannot assign a nil to a TSkinBitmapList");
}

TEST(BitmapList, DestroyingTheListDetachesLinksAndTellsWhoAsked) {
  struct TWatcher : TComponent {
    using TComponent::TComponent;
    TComponent* Removed = nullptr;
    TSkinChangeLink* Link = nullptr;
    // Starts non-null so the test can tell that the notification ran and read a null Sender.
    TSkinBaseContainer* SenderSeen = reinterpret_cast<TSkinBaseContainer*>(1);
    void Notification(TComponent* component, TOperation operation) override {
      TComponent::Notification(component, operation);
      if (operation == opRemove) {
        Removed = component;
        SenderSeen = Link->Sender;
      }
    }
  };
  TSkinChangeLink link;
  TWatcher watcher(nullptr);
  watcher.Link = &link;
  auto list = std::make_unique<TSkinBitmapList>(nullptr);
  // Kept as a plain pointer because list.reset() clears the unique_ptr before the comparison.
  TComponent* listAddress = list.get();
  list->RegisterChanges(&link);
  list->FreeNotification(&watcher);
  list->Add();
  list.reset();
  EXPECT_EQ(watcher.Removed, listAddress);
  EXPECT_EQ(watcher.SenderSeen, nullptr);  // the link was detached before the announcement
  EXPECT_EQ(link.Sender, nullptr);
}

// An item owned by another component keeps that owner when added, and deleting it removes it from
// the list.
TEST(BitmapList, AnItemOwnedElsewhereIsForgottenWhenItDies) {
  TSkinBitmapList list(nullptr);
  auto item = std::make_unique<TSkinBitmapListItem>(nullptr);
  TComponent owner(nullptr);
  auto* owned = new TSkinBitmapListItem(&owner);
  list.Add(owned);
  EXPECT_EQ(owned->Owner(), &owner);
  delete owned;
  EXPECT_EQ(list.Count(), 0);
}

// Tiling a 100 by 80 picture over 250 by 170 wraps each coordinate. Target (200, 160) takes
// picture pixel (0, 0), and (249, 169) takes (49, 9).
TEST(BitmapList, ClipDrawTilesThePictureOverTheTarget) {
  TSkinBitmapList list(nullptr);
  AddPicture(list, 100, 80);
  Surface target(250, 170, 0xFFFFFF);
  const Surface& picture = list.BmpCanvas(0);
  list.ClipDraw({target.View(), {0, 0, 250, 170}}, {0, 0, 250, 170}, dmTile | dmRealizePalette, 0,
                0, 0, 0);
  for (TPoint p :
       {TPoint{0, 0}, TPoint{99, 79}, TPoint{100, 80}, TPoint{249, 169}, TPoint{200, 160}}) {
    EXPECT_EQ(target.Pixel(p.X, p.Y), picture.Pixel(p.X % 100, p.Y % 80)) << p.X << "," << p.Y;
  }
}

// With dmClip, drawing happens only inside the clip rectangle, and the picture stays anchored so
// that target (x, y) shows picture pixel (x - 2, y - 2). The second offset moves the drawn area to
// {5, 3, 9, 7}, and everything else stays white.
TEST(BitmapList, ClipDrawClipsToTheShiftedRectangle) {
  TSkinBitmapList list(nullptr);
  AddPicture(list, 10, 10);
  const Surface& picture = list.BmpCanvas(0);
  struct TCase {
    std::uint32_t Offset;
    TRect Drawn;
  } cases[] = {{0, {2, 2, 6, 6}}, {0x00010003, {5, 3, 9, 7}}};
  for (const auto& c : cases) {
    Surface target(12, 12, 0xFFFFFF);
    list.ClipDraw({target.View(), {0, 0, 12, 12}}, {2, 2, 6, 6}, dmClip, c.Offset, 0, 0, 0);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        const std::uint32_t expected =
            c.Drawn.Contains({x, y}) ? picture.Pixel(x - 2, y - 2) : 0xFFFFFFu;
        ASSERT_EQ(target.Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

// Draw puts the 4 by 4 picture's top-left at (5, 6), so its pixel (3, 3) lands at (8, 9). DrawExt
// with dmCenter offsets it by (10 - 4) / 2 = 3 and returns the drawn rectangle {3, 3, 7, 7}.
TEST(BitmapList, DrawAndDrawExtPlaceByMode) {
  TSkinBitmapList list(nullptr);
  AddPicture(list, 4, 4);
  const Surface& picture = list.BmpCanvas(0);
  Surface target(10, 10, 0);
  list.Draw({target.View(), {0, 0, 10, 10}}, 5, 6, 0, 0);
  EXPECT_EQ(target.Pixel(5, 6), picture.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(8, 9), picture.Pixel(3, 3));
  TRect drawn = list.DrawExt({target.View(), {0, 0, 10, 10}}, {0, 0, 10, 10}, dmCenter, 0, 0);
  EXPECT_EQ(drawn, (TRect{3, 3, 7, 7}));
  EXPECT_EQ(target.Pixel(3, 3), picture.Pixel(0, 0));
}
