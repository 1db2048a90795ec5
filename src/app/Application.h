#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "base/Exception.h"
#include "base/Scale.h"
#include "framework/Form.h"

// The initial title from the executable's file name: the name after the last separator, cut
// at its first full stop, every character after the first in lower case (AUTORUN.EXE gives
// Autorun). The file name's bytes are taken as UTF-8, as POSIX file names are.
std::string InitialTitle(const std::string& executablePath);
// An error text as reported: a full stop is added when the last byte sorts after ".".
std::string AddFullStop(const std::string& text);

// The one application object: its title and icon, the message loop and the ways it ends,
// notices and error reports. It owns the forms created through it.
class TApplication : public TComponent, public TFormHost {
 public:
  static constexpr std::size_t MaxTitleLength = 255;

  TApplication();
  ~TApplication() override;

  // The application of the process; nullptr before there is one.
  static TApplication* Instance();

  std::string AppTitle() const;
  void SetAppTitle(const std::string& title);
  // Initially the executable's own icon ("MAINICON"); every change shows on the task-bar
  // entry and on the forms without an icon of their own.
  TIcon& AppIcon() { return AppIcon_; }

  TForm* MainForm() const { return MainForm_; }
  // The factor the main window is scaled by, which the notices and the error box follow.
  const TScale& Scale() const { return Scale_; }
  void SetScale(const TScale& scale) { Scale_ = scale; }
  // A form owned by the application; the first one becomes MainForm.
  template <typename T, typename... Args>
  T* CreateForm(Args&&... args) {
    auto* form = new T(this, std::forward<Args>(args)...);
    if (!MainForm_) MainForm_ = form;
    return form;
  }

  bool Terminated() const { return Terminated_; }
  // A termination request from the system: ends the loop without a quit message.
  void SystemTerminate();
  // Posts the quit message; the loop ends when it takes it.
  void RequestTerminate();
  void RunMessageLoop();
  // One step of the loop: take a message without waiting and dispatch it, or else run the
  // idle processing and wait until a message arrives.
  void HandleMessage();
  // Handles every waiting message and paints, without waiting.
  void ProcessMessages();
  // The idle processing: mouse enter and leave tracking, then painting.
  void Idle();

  // Shows a form modally and returns its modal result.
  TModalResult ShowModal(TForm& form);
  void ShowNotice(const std::string& text);
  void ShowErrorReport(const Exception& error);
  // Reports the error being handled (call it inside a catch block).
  void HandleLoopError();
  // Runs f under the loop's error guard.
  void Guarded(const std::function<void()>& f);

  // Where the ticks of the platform's timer go.
  std::function<void()> OnTimer;

  // TFormHost.
  bool IsMainForm(const TForm* form) const override { return form && form == MainForm_; }
  void MainFormClosed() override { RequestTerminate(); }
  void MinimizeRequested() override;
  IconPixels DefaultIcon() const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Dispatch(const Event& event);
  void TrackMouse();
  void PaintForms();
  // The main window carries the task-bar entry with the title.
  void ApplyTaskbarTitle();
  // Our own error box: the text, a stop icon, one OK button.
  void ShowErrorBox(const std::string& caption, const std::string& text);
  void ShowStandardErrorBox(const std::string& caption, const std::string& text);
  // A modal window in three steps: the others disabled, its own loop, the others back.
  struct TModalSurroundings;
  TModalSurroundings EnterModal(const TForm* modal);
  TModalResult RunModal(TForm& form);
  void LeaveModal(TModalSurroundings& surroundings, bool reactivate);

  std::string Title_;
  mutable TIcon AppIcon_;
  TScale Scale_;
  TForm* MainForm_ = nullptr;
  bool Terminated_ = false;
  TComponentRef MouseControl_;
};
