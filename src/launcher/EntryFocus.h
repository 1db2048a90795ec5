#pragma once

#include <functional>
#include <vector>

#include "controls/GraphicButton.h"

// The keyboard focus among the entries' buttons: which entry has it, whether its cue shows,
// and the keys that move it and click through it. Everything keyboard focus does to the
// buttons goes through here, so a screen reader's adapter has one place to ask and one to
// listen to.
//
//   event                        focus                             cue
//   the window is built          first focusable entry             hidden
//   Tab, Shift+Tab               next, previous focusable (wraps)  shown
//   an arrow key                 nearest focusable that way        shown
//                                (none: stays)
//   Home, End                    first, last focusable             shown
//   Alt                          stays                             shown
//   Enter down                   stays; pressed look, click        as it was
//   Space down, Space up         stays; pressed look, click on up  as it was
//   a click on entry N           N                                 as it was
//   Enter, Space held down       their repeats do nothing
//
// A focusable entry has a button that is visible, enabled and not of zero size. A move while
// Space is down gives the press up without a click.
class TEntryFocus {
 public:
  // buttons: each entry's button in entry order (nullptr for an entry without one).
  explicit TEntryFocus(std::vector<TSkinBaseGraphicButton*> buttons);

  // The entry with the focus; -1 when no entry can take it.
  int Focused() const { return Focused_; }
  bool CueShown() const { return CueShown_; }
  // The entry under the mouse; -1 when none.
  int Hot() const;
  int EntryCount() const { return static_cast<int>(Buttons_.size()); }
  bool IsFocusable(int entry) const;

  // A key of the window; true when it was one of the focus's keys.
  bool KeyDown(int key, unsigned shift, bool repeat);
  bool KeyUp(int key);
  // Moves the focus to entry (a click there) without changing whether the cue shows.
  void FocusEntry(int entry);
  // Shows the cue from now on (the keyboard was used).
  void ShowCue();
  // Clicks entry as Enter on it would: the focus moves there, the pressed look shows while
  // the click runs. False when the entry cannot take the focus.
  bool ClickByKeyboard(int entry);

  // Called after the focus moved, with the entry that has it now.
  std::function<void(int entry)> OnFocusMoved;

 private:
  TSkinBaseGraphicButton* Button(int entry) const;
  void MoveTo(int entry);
  void ReleaseSpace(bool click);
  int Step(int from, int direction) const;
  int Edge(bool last) const;
  int Nearest(int key) const;
  void PressEnter();

  std::vector<TSkinBaseGraphicButton*> Buttons_;
  int Focused_ = -1;
  bool CueShown_ = false;
  // The entry Space went down on; -1 while Space is up.
  int SpaceEntry_ = -1;
};

// The entry an arrow key leads to from the rectangle from among places (-1 for a place that
// takes no focus): the nearest whose centre lies that way, by the distance along the arrow
// plus twice the distance across it; ties go to the earlier entry. -1 when none lies that way.
int NearestPlace(const std::vector<TRect>& places, const std::vector<bool>& focusable, int from,
                 int key);
