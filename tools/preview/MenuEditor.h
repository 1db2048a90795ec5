#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Scale.h"
#include "platform/Platform.h"
#include "preview/Outlines.h"

class TMenu;

// What a press grabs of a button: some of its edges (a resize), or all of it (a move).
enum TGrab : unsigned {
  grNone = 0,
  grLeft = 1,
  grTop = 2,
  grRight = 4,
  grBottom = 8,
  grMove = 16,
};

// The pointer's shape over a grab: which way it moves the edges.
PointerShape CursorFor(unsigned grab);

// preview --edit: the buttons of the menu window placed with the mouse and the keys. A drag
// moves a button, a drag on its edge or corner resizes it; the arrows move the selected button
// by 1 pixel, with Shift by 10, with Alt resize it; Tab selects the next entry; Ctrl+Z and
// Ctrl+Y undo and redo. Each finished change is written into the menu file at once (only the
// entry's X, Y, Width and Height), in the menu's own pixels whatever the window's scale. The
// window's title tells the selected entry and its place, or why a change was not written.
// The window's clicks and keys never reach the launcher's buttons while it edits.
class MenuEditor {
 public:
  // Writes go to menuFile; failures are told on out and on standard error.
  MenuEditor(Platform& platform, std::string menuFile, std::ostream& out);

  // The window shows menu now (after a load: as the file is), scaled by scale; the selection
  // stays on its entry where the menu still has it. No window while the menu cannot be shown.
  void Attach(WindowId window, const TMenu* menu, const TScale& scale);
  // Takes the window's mouse and key events; true for one it took (the preview's own keys
  // pass).
  bool HandleEvent(const Event& event);
  // Whether the menu file on disc is the one the editor wrote last.
  bool IsOwnWrite() const;

  const TEditView& View() const { return View_; }
  // After an entry's place or the selection changed: the entry whose button moved, or -1.
  std::function<void(int entry)> OnViewChanged;

 private:
  // One finished change of an entry's place, for undo and redo.
  struct TChange {
    int Entry = -1;
    TRect Before;
    TRect After;
  };
  // A press held on a button.
  struct TGesture {
    int Entry = -1;
    unsigned Grab = grNone;
    TPoint Start;  // in the menu's pixels
    TRect Before;
  };

  bool HandleMouse(const Event& event);
  bool HandleKey(const Event& event);
  void Press(TPoint device);
  void Drag(TPoint device);
  void Release();
  void Hover(TPoint device);
  // The entry and the grab under a point of the window; the selected entry first.
  std::pair<int, unsigned> HitTest(TPoint device) const;
  void Nudge(int key, unsigned shift);
  void SelectNext(bool backwards);
  void Select(int entry);
  void Undo(std::vector<TChange>& from, std::vector<TChange>& to, bool backwards);
  // Sets the entry's place, writes it and keeps it for undo; a failed write puts it back.
  bool Commit(int entry, const TRect& before, const TRect& after);
  bool Write(int entry, const TRect& place);
  void Place(int entry, const TRect& place);
  TPoint MenuPoint(TPoint device) const;
  // The selected entry and its place in the window's title, with the last write's failure.
  void ShowStatus();

  Platform& Platform_;
  std::string MenuFile_;
  std::ostream& Out_;
  WindowId Window_ = NoWindow;
  TScale Scale_;
  std::vector<std::string> Languages_;
  TEditView View_;
  std::optional<TGesture> Gesture_;
  std::vector<TChange> Undone_;
  std::vector<TChange> Done_;
  std::optional<std::string> LastWritten_;
  std::string Failure_;
};
