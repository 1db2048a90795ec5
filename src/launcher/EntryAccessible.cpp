/*
 * Describes a window's entry buttons to an accessibility client. Its children are the entries the
 * focus object reports as focusable, in button order. A child number indexes that list and is
 * recomputed on every call, so child and entry numbers differ once an entry is skipped. Names,
 * descriptions and shortcuts come from the button caption, without accelerator marks, and from the
 * menu entry's hint. Both are decoded with the code page of the button font's charset. Focus, hot
 * state and pressing are left to the focus object.
 */
#include "launcher/EntryAccessible.h"

#include <utility>

#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

std::string Utf8Of(const std::u32string& text) {
  return Platform::Current().Host().EncodeText(text, CP_UTF8);
}

std::u32string Decoded(const std::string& text, int codePage) {
  return Platform::Current().Host().DecodeText(text, codePage);
}

int CodePageOf(const TSkinBaseGraphicButton& button) {
  return FontTextCodePage(button.Font().Charset());
}

}  // namespace

std::string SpokenCaption(const std::string& caption, int codePage) {
  // The caption is decoded to code points first, so a multibyte character is never split when
  // looking for &.
  const std::u32string text = Decoded(caption, codePage);
  std::u32string spoken;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An & is dropped and the character after it kept, so "Save && &Quit" is spoken "Save & Quit".
    if (text[i] == U'&') {
      if (i + 1 == text.size()) break;  // a lone & at the end is not drawn
      ++i;
    }
    spoken.push_back(text[i]);
  }
  return Utf8Of(spoken);
}

std::string AcceleratorShortcut(const std::string& caption, int codePage) {
  const char32_t accelerator = AcceleratorOf(caption, codePage);
  // No accelerator yields no shortcut; otherwise the result looks like "Alt+Q", in upper case.
  if (accelerator == 0) return {};
  return "Alt+" + Utf8Of(std::u32string(1, UpperCharacter(accelerator)));
}

TEntryAccessible::TEntryAccessible(const TControl& window, TEntryFocus& focus, const TMenu& menu,
                                   std::vector<TSkinBaseGraphicButton*> buttons)
    : Window_(window), Focus_(focus), Menu_(menu), Buttons_(std::move(buttons)) {}

// Asked anew each time: a reader's questions are rare, and the entries' state is the
// focus's and the buttons' own.
std::vector<int> TEntryAccessible::Entries() const {
  std::vector<int> entries;
  for (int entry = 0; entry < static_cast<int>(Buttons_.size()); ++entry) {
    if (Focus_.IsFocusable(entry)) entries.push_back(entry);
  }
  return entries;
}

int TEntryAccessible::EntryOf(int child) const {
  const std::vector<int> entries = Entries();
  // Returns -1 for a child number outside the focusable entries.
  if (child < 0 || child >= static_cast<int>(entries.size())) return -1;
  return entries[static_cast<std::size_t>(child)];
}

int TEntryAccessible::ChildOf(int entry) const {
  const std::vector<int> entries = Entries();
  for (std::size_t child = 0; child < entries.size(); ++child) {
    if (entries[child] == entry) return static_cast<int>(child);
  }
  // Returns -1 when the entry is not focusable now.
  return -1;
}

int TEntryAccessible::ChildCount() const {
  return static_cast<int>(Entries().size());
}

TRect TEntryAccessible::PlaceOf(const TSkinBaseGraphicButton& button) const {
  const TPoint origin = button.ClientToScreen({0, 0});
  const TPoint windowOrigin = Window_.ClientToScreen({0, 0});
  // The offset from the window's client origin, with both origins taken in screen coordinates.
  const int left = origin.X - windowOrigin.X;
  const int top = origin.Y - windowOrigin.Y;
  return {left, top, left + button.Width(), top + button.Height()};
}

AccessibleElement TEntryAccessible::Child(int child) const {
  AccessibleElement element;
  const int entry = EntryOf(child);
  // An unknown child yields an empty element.
  if (entry < 0) return element;
  const TSkinBaseGraphicButton& button = *Buttons_[static_cast<std::size_t>(entry)];
  const int codePage = CodePageOf(button);
  const std::string caption = SpokenCaption(button.Caption(), codePage);
  const TMenuEntry* menuEntry = Menu_.Item(entry);
  const std::string hint = menuEntry ? Utf8Of(Decoded(menuEntry->Hint, codePage)) : std::string();
  element.Role = AccessibleRole::PushButton;
  // A button without a caption is named by its hint. The hint becomes the description only beside
  // a caption, so it is not said twice.
  element.Name = caption.empty() ? hint : caption;
  if (!caption.empty()) element.Description = hint;
  element.Shortcut = AcceleratorShortcut(button.Caption(), codePage);
  element.DefaultAction = "Press";
  element.Focusable = true;
  element.Focused = Focus_.Focused() == entry;
  element.Hot = Focus_.Hot() == entry;
  element.Place = PlaceOf(button);
  return element;
}

int TEntryAccessible::FocusedChild() const {
  // Returns -1 when nothing is focused or the focused entry is not focusable.
  return Focus_.Focused() < 0 ? -1 : ChildOf(Focus_.Focused());
}

// Where buttons overlap, the later one is drawn on top and takes the mouse.
int TEntryAccessible::ChildAt(TPoint client) const {
  const std::vector<int> entries = Entries();
  for (int child = static_cast<int>(entries.size()) - 1; child >= 0; --child) {
    const auto& button =
        *Buttons_[static_cast<std::size_t>(entries[static_cast<std::size_t>(child)])];
    if (PlaceOf(button).Contains(client)) return child;
  }
  return -1;
}

bool TEntryAccessible::DoDefaultAction(int child) {
  const int entry = EntryOf(child);
  // Presses through the focus object's keyboard click; returns false for an unknown child.
  return entry >= 0 && Focus_.ClickByKeyboard(entry);
}
