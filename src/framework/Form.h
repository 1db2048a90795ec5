#pragma once

#include <functional>

#include "framework/WinControl.h"
#include "imaging/Icon.h"
#include "platform/Platform.h"

// bsNone: a popup without a frame that never takes the focus (a tooltip).
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition : std::uint8_t { poDesigned, poDefault, poScreenCenter };
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

class TForm;

// What forms need of the application that runs them.
class TFormHost {
 public:
  virtual ~TFormHost() = default;
  virtual bool IsMainForm(const TForm* form) const = 0;
  // The main form was closed: the program is to end.
  virtual void MainFormClosed() = 0;
  virtual void MinimizeRequested() = 0;
  // The icon of a form that has none of its own; empty for the platform's default.
  virtual IconPixels DefaultIcon() const = 0;
};
void SetFormHost(TFormHost* host);

// The screen-centre rule: the top-left corner that centres an outer size on a screen, never
// left of or above the screen's corner.
TPoint ScreenCenterPosition(const TRect& screen, int outerWidth, int outerHeight);

// A top-level window of the platform. Left, Top, Width and Height are its outer bounds on the
// screen, frame and title bar included; the client area is what its controls share.
class TForm : public TCustomControl {
 public:
  // The frame is chosen before the window is made, so that the window is made once.
  explicit TForm(TComponent* owner, TFormBorderStyle style = bsSizeable);
  ~TForm() override;

  WindowId Handle() const { return Window_; }
  static TForm* FromHandle(WindowId window);
  // Every form that exists, oldest first.
  static const std::vector<TForm*>& Forms();

  TFormBorderStyle BorderStyle() const { return BorderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TPosition Position() const { return Position_; }
  void SetPosition(TPosition position) { Position_ = position; }
  // The title-bar icon; while empty the application's icon shows.
  TIcon& Icon() { return Icon_; }
  // The icon changed for forms without their own: show it again.
  void RefreshIcon();

  TModalResult ModalResult() const { return ModalResult_; }
  void SetModalResult(TModalResult result) { ModalResult_ = result; }
  bool Modal() const { return Modal_; }
  void SetModal(bool modal) { Modal_ = modal; }

  void SetBounds(int left, int top, int width, int height) override;
  // Outer sizes: the form keeps them when the frame arrives, even where they equal the size
  // it already has.
  void SetWidth(int value);
  void SetHeight(int value);
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetVisible(bool visible) override;
  void Show() { SetVisible(true); }
  // Shown where it is, without taking the focus from the window that has it (a window that
  // follows another program's work, such as a preview beside an editor).
  void ShowInactive();
  void Hide() { SetVisible(false); }
  // A modal form ends its modal state (result 2); any other asks OnCloseQuery, then OnClose,
  // then hides, or ends the program when it is the main form.
  void Close();

  TWinControl* ActiveControl() const { return ActiveControl_; }
  void SetActiveControl(TWinControl* control);
  // Gives the focus to the first control that can take it, when none has it.
  void FocusFirstControl();

  // One event of the platform for this window.
  void HandleEvent(const Event& event);

  // The window moved to a screen of another density; suggested: the outer bounds the system
  // proposes there. A form that does not follow densities stays as it is.
  virtual void ScreenDensityChanged(int /*pixelsPerInch*/, const TRect& /*suggested*/) {}

  std::function<void(TComponent* sender, bool& canClose)> OnCloseQuery;
  std::function<void(TComponent* sender, TCloseAction& action)> OnClose;

 protected:
  // A key event the form takes before its controls (focus among windowless controls); true
  // when taken.
  virtual bool PreviewKey(const Event& /*event*/) { return false; }
  // A screen reader asked for the default action of the window's accessible child.
  virtual void AccessibleAction(int /*child*/) {}
  void PresentWindow(std::span<const TRect> rects) override;
  PixelView SystemPixels(TPoint size) override;
  bool ShowsPicture() const override;
  void CMEnabledChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void CreateWindowHandle();
  void ApplyPosition();
  void ApplyShow(ShowCommand command);
  void HandleMouse(const Event& event);
  void CaptureLost();
  void HandleKey(const Event& event);
  void HandleChar(const Event& event);
  void TakeBoundsFromPlatform();
  void FollowFrame();
  TControl* FocusedControl();

  WindowId Window_ = NoWindow;
  FrameExtents Frame_;
  // Sized by its client area (a dialog) rather than by its outer size (the main window).
  bool KeepClientSize_ = false;
  TFormBorderStyle BorderStyle_ = bsSizeable;
  TPosition Position_ = poDesigned;
  TIcon Icon_;
  TModalResult ModalResult_ = mrNone;
  bool Modal_ = false;
  TWinControl* ActiveControl_ = nullptr;
  std::intptr_t MouseKeys_ = 0;
};

// An icon's picture as the platform takes it; empty for an empty icon or the stock one.
IconPixels IconToPixels(TIcon& icon);

// The form a control is on; nullptr when it is on none.
TForm* GetParentForm(const TControl* control);
