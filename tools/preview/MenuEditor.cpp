/*
 * Lets the buttons of the previewed menu be moved and resized, and writes each finished change
 * straight into the menu file. Attach copies each entry's rectangle, in the menu's own pixels,
 * into View_.Places. HandleEvent routes mouse events through HitTest, Press, Drag and Release, and
 * key events through Nudge, SelectNext and Undo. Commit and Undo set a place with Place, write it
 * with Write, and move the change between Done_ and Undone_ only once the write has succeeded.
 * Scale_ converts between window and menu pixels, and ShowStatus reports the outcome in the
 * window's title.
 */
#include "preview/MenuEditor.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/Printable.h"
#include "launcher/Menu.h"
#include "platform/CodePage.h"
#include "profile/IniFile.h"
#include "profile/KeyChoice.h"
#include "profile/ProfileWriter.h"

namespace {

// How far outside and inside a button's edge (in the window's pixels) a press takes the edge.
constexpr int EdgeReach = 3;
// A button narrower or lower than this is only moved along that axis: its edges would leave
// no room to grab the button itself.
constexpr int LeastResizable = 3 * EdgeReach;

constexpr int KeyZ = 'Z';
constexpr int KeyY = 'Y';
constexpr int KeyF2 = 0x71;
constexpr int KeyF5 = 0x74;

// Entries count from 0 here and sections from 1: entry 0 is "Prog_1".
std::string EntrySection(int entry) {
  return "Prog_" + std::to_string(entry + 1);
}

// The edges of rect near point along one axis: near the low edge, the high one, or none.
unsigned NearEdges(int point, int low, int high, unsigned lowEdge, unsigned highEdge) {
  // The button is too narrow along this axis to offer an edge, so a press there can only move it.
  if (high - low < LeastResizable) return grNone;
  // The reach is half-open. With low at 100, points 97 through 102 take the low edge; with high at
  // 150, points 147 through 152 take the high one. The low edge is tried first.
  if (point >= low - EdgeReach && point < low + EdgeReach) return lowEdge;
  if (point >= high - EdgeReach && point < high + EdgeReach) return highEdge;
  return grNone;
}

// The rectangle before, with the grabbed edges (or all of it) moved by delta; never narrower
// or lower than one pixel.
TRect Dragged(const TRect& before, unsigned grab, TPoint delta) {
  // A move shifts the whole rectangle with no clamping.
  if (grab & grMove) return before.Offset(delta.X, delta.Y);
  TRect after = before;
  // Each grabbed edge stops one pixel short of its opposite: dragging the left edge of 100..150 by
  // +80 gives a left of 149.
  if (grab & grLeft) after.Left = std::min(before.Left + delta.X, before.Right - 1);
  if (grab & grRight) after.Right = std::max(before.Right + delta.X, before.Left + 1);
  if (grab & grTop) after.Top = std::min(before.Top + delta.Y, before.Bottom - 1);
  if (grab & grBottom) after.Bottom = std::max(before.Bottom + delta.Y, before.Top + 1);
  return after;
}

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream stream(FileSystemPath(path), std::ios::binary);
  if (!stream) return std::nullopt;
  // Reads the whole file as raw bytes; gives nothing when the file cannot be opened.
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

}  // namespace

PointerShape CursorFor(unsigned grab) {
  const bool horizontal = (grab & (grLeft | grRight)) != 0;
  const bool vertical = (grab & (grTop | grBottom)) != 0;
  if (horizontal && vertical) {
    // The top-left and bottom-right corners share one diagonal shape, and the top-right and
    // bottom-left corners share the other.
    const bool falling = (grab & (grLeft | grTop)) == (grLeft | grTop) ||
                         (grab & (grRight | grBottom)) == (grRight | grBottom);
    return falling ? PointerShape::SizeNorthWest : PointerShape::SizeNorthEast;
  }
  if (horizontal) return PointerShape::SizeWestEast;
  if (vertical) return PointerShape::SizeNorthSouth;
  return grab & grMove ? PointerShape::Move : PointerShape::Arrow;
}

MenuEditor::MenuEditor(Platform& platform, std::string menuFile, std::ostream& out)
    : Platform_(platform), MenuFile_(std::move(menuFile)), Out_(out) {}

void MenuEditor::Attach(WindowId window, const TMenu* menu, const TScale& scale) {
  // A reload in the middle of a drag ends the drag unwritten.
  if (Gesture_ && Platform_.CaptureWindow() == Window_) Platform_.ReleaseCapture();
  Gesture_.reset();
  // With no menu the window is forgotten, so HandleEvent passes every event on and ShowStatus sets
  // no title.
  Window_ = menu ? window : NoWindow;
  Scale_ = scale;
  View_.Places.clear();
  if (!menu) return;
  // Kept for Write, which picks each key according to the menu's languages.
  Languages_ = menu->Languages();
  for (const auto& entry : menu->Items())
    View_.Places.push_back(Bounds(entry->X, entry->Y, entry->Width, entry->Height));
  // A selection beyond the reloaded menu's entries is dropped; one still in range stays on the
  // same index.
  if (View_.Selected >= static_cast<int>(View_.Places.size())) View_.Selected = -1;
  ShowStatus();
}

bool MenuEditor::HandleEvent(const Event& event) {
  if (Window_ == NoWindow || event.Window != Window_) return false;
  switch (event.Type) {
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::CaptureLost:
      return HandleMouse(event);
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::Char:
      return HandleKey(event);
    default:
      return false;
  }
}

bool MenuEditor::HandleMouse(const Event& event) {
  if (event.Type == EventType::CaptureLost) {
    if (Gesture_) Release();
    return false;  // the window's own controls learn of it too
  }
  // A left press starts a gesture; a press of any other button is still taken but does nothing.
  if (event.Type == EventType::MouseDown && event.Button == mbLeft) Press(event.Position);
  // While a press is held, moves drag the grabbed button; otherwise they only set the pointer's
  // shape.
  if (event.Type == EventType::MouseMove) Gesture_ ? Drag(event.Position) : Hover(event.Position);
  if (event.Type == EventType::MouseUp && event.Button == mbLeft && Gesture_) {
    // The release point is applied first, so the final position counts even when no move event
    // came at it.
    Drag(event.Position);
    Release();
  }
  // Every mouse event of the window is taken, so none reaches the launcher's buttons while
  // editing.
  return true;
}

// The preview's own keys and the system's close key pass; every other key is the editor's.
bool MenuEditor::HandleKey(const Event& event) {
  if (event.Key == KeyF2 || event.Key == KeyF5) return false;
  if (event.Key == Keys::VK_F4 && (event.Shift & ssAlt)) return false;
  // Key-ups and character events are taken but do nothing, and so is any key while a press is
  // held.
  if (event.Type != EventType::KeyDown || Gesture_) return true;
  const bool ctrl = (event.Shift & ssCtrl) != 0;
  if (event.Key == Keys::VK_TAB) {
    SelectNext((event.Shift & ssShift) != 0);
  } else if (ctrl && (event.Key == KeyY || (event.Key == KeyZ && (event.Shift & ssShift)))) {
    Undo(Undone_, Done_, false);
  } else if (ctrl && event.Key == KeyZ) {
    Undo(Done_, Undone_, true);
  } else if (!ctrl) {
    Nudge(event.Key, event.Shift);
  }
  return true;
}

TPoint MenuEditor::MenuPoint(TPoint device) const {
  // Inverts the scale on each axis, so presses and drags are measured in the menu's pixels
  // whatever the window's scale.
  return {Scale_.Invert(device.X), Scale_.Invert(device.Y)};
}

std::pair<int, unsigned> MenuEditor::HitTest(TPoint device) const {
  const auto grabOf = [&](int entry) -> unsigned {
    const TRect r = Scale_.Apply(View_.Places[static_cast<std::size_t>(entry)]);
    // The button is scaled into window pixels and grown by the reach, so a point up to 3 pixels
    // outside it can still take an edge; an empty button is never hit.
    if (r.IsEmpty() || !r.Inflate(EdgeReach, EdgeReach).Contains(device)) return grNone;
    const unsigned edges = NearEdges(device.X, r.Left, r.Right, grLeft, grRight) |
                           NearEdges(device.Y, r.Top, r.Bottom, grTop, grBottom);
    if (edges != grNone) return edges;
    // A point inside the button and near no edge grabs it whole. A point in the outer band that
    // takes no edge, as beside a narrow button, grabs nothing.
    return r.Contains(device) ? grMove : grNone;
  };
  if (View_.Selected >= 0) {
    // The selected button wins over any button that covers it, so it can still be grabbed where
    // another overlaps it.
    if (const unsigned grab = grabOf(View_.Selected)) return {View_.Selected, grab};
  }
  // The later entry's button lies above the earlier one.
  for (int entry = static_cast<int>(View_.Places.size()) - 1; entry >= 0; --entry) {
    if (const unsigned grab = grabOf(entry)) return {entry, grab};
  }
  return {-1, grNone};
}

void MenuEditor::Hover(TPoint device) {
  Platform_.SetPointerShape(Window_, CursorFor(HitTest(device).second));
}

void MenuEditor::Press(TPoint device) {
  const auto [entry, grab] = HitTest(device);
  // A press on empty space clears the selection.
  Select(entry);
  if (entry < 0) return;
  Gesture_ =
      TGesture{entry, grab, MenuPoint(device), View_.Places[static_cast<std::size_t>(entry)]};
  Platform_.SetPointerShape(Window_, CursorFor(grab));
  // Capture keeps move and release events coming when the pointer leaves the window.
  Platform_.SetCapture(Window_);
}

void MenuEditor::Drag(TPoint device) {
  const TPoint now = MenuPoint(device);
  // For example, a press at (100, 50) with the pointer now at (112, 47) gives (12, -3), which is
  // applied to the place the press began with.
  const TPoint delta{now.X - Gesture_->Start.X, now.Y - Gesture_->Start.Y};
  // The place changes on every move but is written only at Release.
  Place(Gesture_->Entry, Dragged(Gesture_->Before, Gesture_->Grab, delta));
  ShowStatus();
}

void MenuEditor::Release() {
  // Gesture_ is cleared first, so the editor is idle again whatever Commit does.
  const TGesture gesture = *std::exchange(Gesture_, std::nullopt);
  if (Platform_.CaptureWindow() == Window_) Platform_.ReleaseCapture();
  const TRect after = View_.Places[static_cast<std::size_t>(gesture.Entry)];
  // A press that changed nothing writes nothing and leaves undo untouched.
  if (after != gesture.Before) Commit(gesture.Entry, gesture.Before, after);
}

void MenuEditor::Nudge(int key, unsigned shift) {
  const int entry = View_.Selected;
  const int step = (shift & ssShift) ? 10 : 1;
  TPoint delta;
  if (key == Keys::VK_LEFT) delta.X = -step;
  if (key == Keys::VK_RIGHT) delta.X = step;
  if (key == Keys::VK_UP) delta.Y = -step;
  if (key == Keys::VK_DOWN) delta.Y = step;
  // With no selection, or with a key other than an arrow, nothing happens.
  if (entry < 0 || (delta.X == 0 && delta.Y == 0)) return;
  const TRect before = View_.Places[static_cast<std::size_t>(entry)];
  // With Alt the right and bottom edges move, so the top-left corner stays put. A resize that
  // cannot shrink further gives the same rectangle and writes nothing.
  const TRect after = Dragged(before, (shift & ssAlt) ? grRight | grBottom : grMove, delta);
  if (after != before) Commit(entry, before, after);
}

void MenuEditor::SelectNext(bool backwards) {
  const int count = static_cast<int>(View_.Places.size());
  if (count == 0) return;
  // With nothing selected, forward starts from -1 and lands on 0, and backward starts from 0 and
  // lands on the last entry.
  const int from = View_.Selected < 0 ? (backwards ? 0 : -1) : View_.Selected;
  // The double modulo keeps the index in range when stepping back from 0: with 4 entries, (-1 % 4
  // + 4) % 4 is 3.
  Select(((from + (backwards ? -1 : 1)) % count + count) % count);
}

void MenuEditor::Select(int entry) {
  View_.Selected = entry;
  ShowStatus();
  // The -1 tells the listener that only the selection changed.
  if (OnViewChanged) OnViewChanged(-1);
}

// Undo takes the change's place before it, redo its place after; either is written as any
// change is, and goes onto the other list once written.
void MenuEditor::Undo(std::vector<TChange>& from, std::vector<TChange>& to, bool backwards) {
  if (from.empty()) return;
  const TChange change = from.back();
  // A change whose entry the reloaded menu no longer has is dropped without being applied.
  if (change.Entry >= static_cast<int>(View_.Places.size())) {
    from.pop_back();
    return;
  }
  const TRect& place = backwards ? change.Before : change.After;
  const TRect current = View_.Places[static_cast<std::size_t>(change.Entry)];
  Place(change.Entry, place);
  View_.Selected = change.Entry;
  // The place is shown first and written after. A failed write puts the previous place back and
  // leaves the change on its list.
  if (!Write(change.Entry, place)) {
    Place(change.Entry, current);
    ShowStatus();
    return;
  }
  from.pop_back();
  // Pushed as it is: its Before and After serve both directions.
  to.push_back(change);
  ShowStatus();
}

bool MenuEditor::Commit(int entry, const TRect& before, const TRect& after) {
  // The place is shown before it is written, so a failure has to restore before.
  Place(entry, after);
  if (!Write(entry, after)) {
    Place(entry, before);
    ShowStatus();
    return false;
  }
  Done_.push_back({entry, before, after});
  // A new change empties the redo list, whose changes started from places that no longer hold.
  Undone_.clear();
  ShowStatus();
  return true;
}

// X, Y, Width and Height go where the launcher reads them: a language's own key where the
// section has it, else the plain one.
bool MenuEditor::Write(int entry, const TRect& place) {
  const std::string section = EntrySection(entry);
  // The file is read anew for each write, so the choice of key follows what the section holds now.
  const TIniFile file(MenuFile_);
  const auto key = [&](const char* name) {
    return ChooseKey(name, "", Languages_,
                     [&](const std::string& k) { return file.ValueExists(section, k); });
  };
  // The launcher's keys hold the rectangle's left, top, width and height, not its right and
  // bottom.
  const TProfileValue values[] = {
      {section, key("X"), std::to_string(place.Left)},
      {section, key("Y"), std::to_string(place.Top)},
      {section, key("Width"), std::to_string(place.Width())},
      {section, key("Height"), std::to_string(place.Height())},
  };
  std::string error;
  std::optional<std::string> written = WriteProfileValues(MenuFile_, values, error);
  if (!written) {
    const std::string told = "not written: " + error;
    Out_ << told << "\n";
    Out_.flush();
    std::fprintf(stderr, "autorun-tool: %s\n", Printable(told).c_str());
    // The failure stays in the title until the next successful write clears it.
    Failure_ = Printable(told);
    return false;
  }
  Failure_.clear();
  // The written bytes are kept so that IsOwnWrite can tell this editor's write from another
  // change.
  LastWritten_ = std::move(written);
  return true;
}

void MenuEditor::Place(int entry, const TRect& place) {
  View_.Places[static_cast<std::size_t>(entry)] = place;
  // Only the view changes here; writing is left to Commit and Undo.
  if (OnViewChanged) OnViewChanged(entry);
}

bool MenuEditor::IsOwnWrite() const {
  if (!LastWritten_) return false;
  const HostServices& host = Platform_.Host();
  const std::string path =
      host.QueryFileStatus(MenuFile_) ? MenuFile_ : host.ResolvePath(MenuFile_);
  // A file that cannot be read gives nothing, which never equals the written bytes.
  return FileBytes(path) == LastWritten_;
}

void MenuEditor::ShowStatus() {
  if (Window_ == NoWindow) return;
  std::string status;
  if (View_.Selected < 0) {
    status = "editing: click a button or press Tab";
  } else {
    const TRect& r = View_.Places[static_cast<std::size_t>(View_.Selected)];
    // For entry 1 at (10, 20), 80 wide and 24 high, this gives "Prog_2  10, 20, 80 x 24".
    status = EntrySection(View_.Selected) + "  " + std::to_string(r.Left) + ", " +
             std::to_string(r.Top) + ", " + std::to_string(r.Width()) + " x " +
             std::to_string(r.Height());
  }
  if (!Failure_.empty()) status += "  (" + Failure_ + ")";
  Platform_.SetCaption(Window_, status);
}
