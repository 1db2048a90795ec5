#pragma once

#include <string>
#include <vector>

#include "controls/GraphicButton.h"
#include "launcher/EntryFocus.h"
#include "launcher/Menu.h"
#include "platform/Accessible.h"

// The launcher window as screen readers see it: one push button per entry that can take the
// focus (visible, enabled, not of zero size), in entry order. The name is the caption as
// drawn, or the entry's Hint when the caption is empty; the Hint is the description beside a
// caption. The default action clicks through the keyboard's road.
class TEntryAccessible final : public AccessibleTree {
 public:
  // window: the control whose client area the places are measured in; buttons: each entry's
  // button in entry order, as focus has them. All of them outlive this.
  TEntryAccessible(const TControl& window, TEntryFocus& focus, const TMenu& menu,
                   std::vector<TSkinBaseGraphicButton*> buttons);

  int ChildCount() const override;
  AccessibleElement Child(int child) const override;
  int FocusedChild() const override;
  int ChildAt(TPoint client) const override;
  bool DoDefaultAction(int child) override;

  // The entry a child stands for, and back; -1 when none.
  int EntryOf(int child) const;
  int ChildOf(int entry) const;

 private:
  std::vector<int> Entries() const;
  TRect PlaceOf(const TSkinBaseGraphicButton& button) const;

  const TControl& Window_;
  TEntryFocus& Focus_;
  const TMenu& Menu_;
  std::vector<TSkinBaseGraphicButton*> Buttons_;
};

// A caption as a reader says it, in UTF-8: the & that marks the accelerator goes, && is one
// &. caption is text of codePage.
std::string SpokenCaption(const std::string& caption, int codePage);
// "Alt+X" for the caption's accelerator (the capital form); empty when it has none.
std::string AcceleratorShortcut(const std::string& caption, int codePage);
