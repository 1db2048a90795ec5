#include "app/MessageForm.h"

#include <algorithm>
#include <optional>

#include "base/MulDiv.h"
#include "base/ProcessContext.h"

namespace {
constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct MessageFormState {
  std::optional<int> OkCaptionWidth;
};

// "OK" is measured on the first dialog of the process and reused after.
int OkCaptionWidth(TCanvas& canvas) {
  std::optional<int>& width = ProcessContext::Current().Get<MessageFormState>().OkCaptionWidth;
  if (!width) {
    TRect r{0, 0, 0, 0};
    canvas.DrawTextEx("OK", r, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
    width = r.Width();
  }
  return *width;
}

int ScreenWidth() {
  return Platform::HasCurrent() ? Platform::Current().ScreenBounds().Width() : 0;
}

int WorkAreaWidth() {
  return Platform::HasCurrent() ? Platform::Current().WorkArea().Width() : 0;
}

// Title bars draw the caption beside the window's icon and buttons, often in a bold face: the
// room for the whole caption in bold and for four squares of the title bar's height (a button
// is about that), no wider than the screen's room.
int TitleBarWidth(const TFont& font, const std::string& caption, const TDialogMetrics& m) {
  if (caption.empty()) return 0;
  TCanvas canvas;
  canvas.Font().Assign(font);
  canvas.Font().SetStyle({fsBold});
  constexpr int TitleBarSquares = 4;
  const int width = canvas.TextWidth(caption) + TitleBarSquares * m.ButtonHeight;
  const int room = WorkAreaWidth();
  return room > 0 ? std::min(width, room) : width;
}
}  // namespace

void AssignMessageBoxFont(TFont& font) {
  if (!Platform::HasCurrent()) return;
  std::optional<FontDescription> desc = Platform::Current().MessageBoxFont();
  if (!desc) return;
  AssignFontDescription(font, *desc);
  // The system may name its message font ANSI whatever its code page: ANSI there is the
  // system's own code page, which the default character set follows.
  constexpr TFontCharset AnsiCharset = 0;
  font.SetCharset(desc->Charset == AnsiCharset ? DEFAULT_CHARSET : desc->Charset);
}

TStopIcon::TStopIcon(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, Size, Size);
}

// Row by row: the disc's span, and inside it the two strokes of the cross.
void TStopIcon::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Style = bsSolid;
  const int size = std::min(Width(), Height());
  const auto scaled = [size](int v) { return MulDiv(v, size, Size); };
  const int r = size / 2;
  for (int y = 0; y < size; ++y) {
    int dy = 2 * (y - r) + 1;
    int half = 0;
    while ((2 * half + 1) * (2 * half + 1) + dy * dy <= 4 * r * r) ++half;
    if (half == 0) continue;
    canvas.Brush().Color = clRed;
    canvas.FillRect({r - half, y, r + half, y + 1});
    int offset = y - r;
    if (offset < -scaled(8) || offset >= scaled(8)) continue;
    canvas.Brush().Color = clWhite;
    canvas.FillRect({r + offset - scaled(2), y, r + offset + scaled(2), y + 1});
    canvas.FillRect({r - offset - scaled(3), y, r - offset + scaled(1), y + 1});
  }
}

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner, bsDialog) {
  SetPosition(poScreenCenter);
  AssignMessageBoxFont(Font());
  Message_ = new TLabel(this);
  Message_->SetName("Message");
  Message_->SetParent(this);
  Message_->SetWordWrap(true);
  OK_ = new TButton(this);
  OK_->SetName("OK");
  OK_->SetParent(this);
  OK_->SetCaption("OK");
  OK_->SetModalResult(mrOk);
  OK_->SetDefault(true);
  OK_->SetCancel(true);
  Accessible_ = std::make_unique<TMessageAccessible>(*this, *Message_, *OK_);
  AccessibleLink_ = std::make_shared<AccessibleLink>(*Accessible_);
  if (Platform::HasCurrent() && Handle() != NoWindow)
    Platform::Current().SetAccessible(Handle(), AccessibleLink_);
}

TMessageForm::~TMessageForm() {
  AccessibleLink_->Disconnect();
}

void TMessageForm::AccessibleAction(int child) {
  Accessible_->DoDefaultAction(child);
}

void TMessageForm::SetScale(const TScale& scale) {
  Scale_ = scale;
  if (scale.IsOne() || !Platform::HasCurrent()) return;
  const int screen = Platform::Current().PixelsPerInch();
  const TScale beyondScreen{scale.Num * DesignPixelsPerInch, scale.Den * screen};
  if (!beyondScreen.IsOne()) Font().SetHeight(beyondScreen.Apply(Font().Height()));
}

TDialogMetrics TMessageForm::Measure() {
  TCanvas canvas;
  canvas.Font().Assign(Font());
  TDialogMetrics m;
  m.CharWidth = canvas.TextWidth(Letters) / 52;
  m.CharHeight = canvas.TextHeight(Letters);
  m.HorzMargin = MulDiv(8, m.CharWidth, 4);
  m.VertMargin = MulDiv(8, m.CharHeight, 8);
  m.VertSpacing = MulDiv(10, m.CharHeight, 8);
  m.HorzSpacing = MulDiv(10, m.CharWidth, 4);
  m.ButtonWidth = std::max(MulDiv(50, m.CharWidth, 4), OkCaptionWidth(canvas) + 8);
  m.ButtonHeight = MulDiv(14, m.CharHeight, 8);
  return m;
}

void TMessageForm::Build(const std::string& text, const std::string& caption, bool withStopIcon) {
  Metrics_ = Measure();
  const TDialogMetrics& m = Metrics_;
  TCanvas canvas;
  canvas.Font().Assign(Font());
  int textLeft = m.HorzMargin;
  const int iconSize = Scale_.Apply(TStopIcon::Size);
  if (withStopIcon) textLeft += iconSize + m.HorzSpacing;
  TRect block{0, 0, ScreenWidth() / 2, 0};
  canvas.DrawTextEx(text, block, DT_EXPANDTABS | DT_CALCRECT | DT_WORDBREAK);
  // A word wider than the screen's room is broken across lines: the notice stays on screen.
  const int widest = std::max(1, WorkAreaWidth() - textLeft - m.HorzMargin);
  if (block.Width() > widest) {
    block = TRect{0, 0, widest, 0};
    canvas.DrawTextEx(text, block, DT_EXPANDTABS | DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  }
  const int w = block.Width(), h = block.Height();
  int contentHeight = h;
  if (withStopIcon) {
    Icon_ = new TStopIcon(this);
    Icon_->SetParent(this);
    Icon_->SetBounds(m.HorzMargin, m.VertMargin, iconSize, iconSize);
    contentHeight = std::max(h, iconSize);
  }
  const int clientWidth =
      std::max(std::max(textLeft - m.HorzMargin + w, m.ButtonWidth) + 2 * m.HorzMargin,
               TitleBarWidth(Font(), caption, m));
  SetClientWidth(clientWidth);
  SetClientHeight(contentHeight + m.ButtonHeight + m.VertSpacing + 2 * m.VertMargin);
  SetCaption(caption);
  Message_->SetCaption(text);
  // Text that reads right to left stands at the right, its lines flush with that edge.
  const int messageLeft = canvas.ReadsRightToLeft(text) ? clientWidth - m.HorzMargin - w : textLeft;
  Message_->SetBounds(messageLeft, m.VertMargin, w, h);
  OK_->SetBounds((clientWidth - m.ButtonWidth) / 2, contentHeight + m.VertMargin + m.VertSpacing,
                 m.ButtonWidth, m.ButtonHeight);
}
