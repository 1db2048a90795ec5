#pragma once

#include <memory>
#include <string>

#include "app/MessageAccessible.h"
#include "base/Scale.h"
#include "framework/StdCtrls.h"

// The dialog units and lengths of a message dialog, from its font.
struct TDialogMetrics {
  int CharWidth = 0;   // average width of the 52 letters, remainder dropped
  int CharHeight = 0;  // their line height
  int HorzMargin = 0;
  int VertMargin = 0;
  int VertSpacing = 0;
  int HorzSpacing = 0;
  int ButtonWidth = 0;
  int ButtonHeight = 0;
};

// A plain message dialog: a word-wrapped text, optionally a stop icon on its left, and one
// centred OK button that closes it.
class TMessageForm : public TForm {
 public:
  explicit TMessageForm(TComponent* owner);
  ~TMessageForm() override;

  TLabel* Message() const { return Message_; }
  TButton* OK() const { return OK_; }
  TGraphicControl* Icon() const { return Icon_; }

  // A window scaled by scale has its dialogs scaled with it: the font (the platform's is
  // already the screen's size, so only what the scale adds to that) and the icon.
  void SetScale(const TScale& scale);
  // Fills in the text and lays the dialog out.
  void Build(const std::string& text, const std::string& caption, bool withStopIcon);
  TDialogMetrics Metrics() const { return Metrics_; }

 protected:
  void AccessibleAction(int child) override;

 private:
  TDialogMetrics Measure();

  TLabel* Message_ = nullptr;
  TButton* OK_ = nullptr;
  TGraphicControl* Icon_ = nullptr;
  TDialogMetrics Metrics_;
  TScale Scale_;
  std::unique_ptr<TMessageAccessible> Accessible_;
  // Handed to the platform; readers may hold it after the dialog is gone.
  AccessibleLinkPtr AccessibleLink_;
};

// The error (stop) icon of the error box: a red disc with a white cross, drawn at the size it
// is given (Size unless scaled).
class TStopIcon : public TGraphicControl {
 public:
  static constexpr int Size = 32;
  explicit TStopIcon(TComponent* owner);
  void Paint() override;
};

// The platform's message-box font, or the default font where it has none.
void AssignMessageBoxFont(TFont& font);
