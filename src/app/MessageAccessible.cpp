/*
 * Describes the message dialog to accessibility clients as two children, the message as static
 * text and the OK button. Each child's name is its caption recoded to UTF-8, and its place is a
 * rectangle relative to the form's client origin. Hit tests and the default action resolve to
 * these same two children.
 */
#include "app/MessageAccessible.h"

#include "framework/Form.h"
#include "framework/StdCtrls.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

// Text of the process's encoding as UTF-8, the accelerator's & dropped as drawn.
std::string Spoken(const std::string& text, bool prefixes) {
  const HostServices& host = Platform::Current().Host();
  const std::u32string decoded = host.DecodeText(text, TextCodePage());
  std::u32string spoken;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    // An '&' is dropped and the character after it is kept, so "&OK" speaks "OK" and "&&" speaks
    // one '&'; a final lone '&' is dropped.
    if (prefixes && decoded[i] == U'&') {
      if (i + 1 == decoded.size()) break;
      ++i;
    }
    spoken.push_back(decoded[i]);
  }
  return host.EncodeText(spoken, CP_UTF8);
}

}  // namespace

TMessageAccessible::TMessageAccessible(const TForm& form, const TLabel& message, TButton& ok)
    : Form_(form), Message_(message), OK_(ok) {}

TRect TMessageAccessible::PlaceOf(const TControl& control) const {
  const TPoint origin = control.ClientToScreen({0, 0});
  const TPoint formOrigin = Form_.ClientToScreen({0, 0});
  // Screen origins at (130, 90) for the control and (100, 60) for the form give left 30, top 30.
  const int left = origin.X - formOrigin.X;
  const int top = origin.Y - formOrigin.Y;
  return {left, top, left + control.Width(), top + control.Height()};
}

AccessibleElement TMessageAccessible::Child(int child) const {
  AccessibleElement element;
  if (child == MessageChild) {
    element.Role = AccessibleRole::StaticText;
    element.Name = Spoken(Message_.Caption(), false);
    element.Place = PlaceOf(Message_);
  } else if (child == ButtonChild) {
    element.Role = AccessibleRole::PushButton;
    element.Name = Spoken(OK_.Caption(), true);
    element.DefaultAction = "Press";
    element.Focusable = true;
    element.Focused = true;
    element.Place = PlaceOf(OK_);
  }
  // Any other index returns a default element.
  return element;
}

int TMessageAccessible::ChildAt(TPoint client) const {
  // The button is tested first, so it wins wherever the two overlap.
  if (PlaceOf(OK_).Contains(client)) return ButtonChild;
  if (PlaceOf(Message_).Contains(client)) return MessageChild;
  return -1;
}

bool TMessageAccessible::DoDefaultAction(int child) {
  if (child != ButtonChild) return false;
  OK_.Click();
  return true;
}
