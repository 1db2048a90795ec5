#pragma once

#include "platform/Accessible.h"

class TButton;
class TControl;
class TForm;
class TLabel;

// A message dialog as screen readers see it, as they see the system's message boxes: a
// dialog named by its title, with its message as static text and its OK button, which has
// the focus.
class TMessageAccessible final : public AccessibleTree {
 public:
  // All of them outlive this.
  TMessageAccessible(const TForm& form, const TLabel& message, TButton& ok);

  AccessibleRole Role() const override { return AccessibleRole::Dialog; }
  int ChildCount() const override { return 2; }
  AccessibleElement Child(int child) const override;
  int FocusedChild() const override { return ButtonChild; }
  int ChildAt(TPoint client) const override;
  bool DoDefaultAction(int child) override;

  static constexpr int MessageChild = 0;
  static constexpr int ButtonChild = 1;

 private:
  TRect PlaceOf(const TControl& control) const;

  const TForm& Form_;
  const TLabel& Message_;
  TButton& OK_;
};
