#pragma once

#include "framework/Form.h"

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

// A text on its parent's surface: & marks an underlined character (&& shows one &), tabs are
// expanded, and with WordWrap lines break between words to fit the width.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  bool WordWrap() const { return WordWrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return Alignment_; }
  void SetAlignment(TAlignment value);
  bool ShowAccelChar() const { return ShowAccelChar_; }
  void SetShowAccelChar(bool value);
  bool Transparent() const { return Transparent_; }
  void SetTransparent(bool value);
  // The flags the text is laid out with.
  unsigned DrawTextFlags() const;

  void Paint() override;

 private:
  bool WordWrap_ = false;
  TAlignment Alignment_ = taLeftJustify;
  bool ShowAccelChar_ = true;
  bool Transparent_ = false;
};

// A standard push button: raised face, a dark frame when it is the default button or has the
// focus, a dotted focus mark, a sunken look while pressed. A click by mouse, Space, Enter
// (default button) or Esc (cancel button) hands ModalResult to its form and calls OnClick.
class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* owner);

  bool Default() const { return Default_; }
  void SetDefault(bool value);
  bool Cancel() const { return Cancel_; }
  void SetCancel(bool value) { Cancel_ = value; }
  TModalResult ModalResult() const { return ModalResult_; }
  void SetModalResult(TModalResult value) { ModalResult_ = value; }
  bool Pressed() const { return Pressed_; }

  void Click() override;
  void Paint() override;

 protected:
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMDialogKey(TMessage& message) override;
  void WMEraseBkgnd(TMessage& message) override { message.Result = 1; }

 private:
  void SetPressed(bool value);
  void DrawFrame(TRect& rect, TColor color);
  void DrawFocusMark(const TRect& rect);

  bool Default_ = false;
  bool Cancel_ = false;
  TModalResult ModalResult_ = mrNone;
  bool Pressed_ = false;
  bool MouseTracking_ = false;
  bool SpaceDown_ = false;
};
