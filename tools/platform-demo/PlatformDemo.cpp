// platform-demo [--screenshot FILE]: one window with a line of text in each font character
// set and a raised and a sunken edge, drawn through TCanvas and shown by the SDL platform.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "platform/CodePage.h"
#include "platform/x11/X11Platform.h"

namespace {

// One line of the demo: the font charset to set and the text to encode for it.
struct Sample {
  int Charset;
  int CodePage;  // what the sample is written in; 0: the charset's own
  std::u32string Text;
};

// Built on the first call and kept for the program's life; each sample's text names its charset.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {0, 0, U"ANSI: Caf\u00E9 d\u00E9j\u00E0 vu \u20AC 5"},
      {1, 0, U"Default: the system code page"},
      {2, 0, U"Symbol: abc"},
      {77, 0, U"Mac: Caf\u00E9 \u00FC\u00DF"},
      {128, 0, U"Shift-JIS: \u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8"},
      {129, 0, U"Hangul: \uD55C\uAD6D\uC5B4"},
      {130, 0, U"Johab: \uD55C\uAD6D\uC5B4"},
      {134, 0, U"GB2312: \u7B80\u4F53\u4E2D\u6587"},
      {136, 0, U"Big5: \u7E41\u9AD4\u4E2D\u6587"},
      {161, 0, U"Greek: \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
      {162, 0, U"Turkish: T\u00FCrk\u00E7e \u011F\u0131\u015F"},
      {163, 0, U"Vietnamese: Vi\u00EA\u0323t"},
      {177, 0, U"Hebrew: \u05E2\u05D1\u05E8\u05D9\u05EA"},
      {178, 0, U"Arabic: \u0639\u0631\u0628\u064A"},
      {186, 0, U"Baltic: Lietuvi\u0173 \u0105\u010D\u0119"},
      {204, 0, U"Russian: \u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440"},
      {222, 0, U"Thai: \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"},
      {238, 0, U"East Europe: Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"},
      {255, 0, U"OEM: \u2554\u2550\u2557 \u2591\u2592\u2593"},
  };
  return samples;
}

void DrawSamples(TCanvas& canvas) {
  // A clear brush leaves the button-face background behind each line instead of filling the text's
  // box.
  canvas.Brush().Style = bsClear;
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetHeight(-15);
  canvas.Font().SetColor(clBlack);
  // Rows start at 8 and step by 20 pixels, so the nineteen samples cover 8 through 388.
  int top = 8;
  for (const Sample& sample : Samples()) {
    canvas.Font().SetCharset(sample.Charset);
    // The text is encoded into the code page of the charset just set on the font, so the bytes
    // drawn are read in the character set they were written for.
    const std::string bytes = Platform::Current().Host().EncodeText(
        sample.Text, CodePageOfCharset(static_cast<std::uint8_t>(sample.Charset)));
    TRect rect{10, top, 330, top + 20};
    // The charset's number leads each line, and DT_NOPREFIX keeps any & in a sample as written.
    canvas.DrawTextEx(std::to_string(sample.Charset) + "  " + bytes, rect,
                      DT_SINGLELINE | DT_NOPREFIX);
    top += 20;
  }
}

void DrawButtons(TCanvas& canvas) {
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetHeight(-19);
  canvas.Font().SetStyle({fsBold});
  canvas.Font().SetCharset(0);
  // Each button is an edge with a coloured caption centred inside it.
  const struct {
    TRect Rect;
    unsigned Edge;
    TColor Colour;
    const char* Caption;
  } buttons[] = {{{350, 20, 583, 44}, BDR_RAISEDINNER, clLime, "&Install the program"},
                 {{350, 60, 583, 84}, BDR_SUNKENOUTER, clYellow, "Read &me"}};
  for (const auto& button : buttons) {
    TRect rect = button.Rect;
    // BF_ADJUST shrinks rect to the inside of the drawn edge, so the caption is centred within the
    // edge and not over it.
    canvas.DrawEdge(rect, button.Edge, BF_RECT | BF_ADJUST);
    canvas.Font().SetColor(button.Colour);
    // Unlike the samples, the captions are drawn without DT_NOPREFIX, so their & is left to prefix
    // handling.
    canvas.DrawTextEx(button.Caption, rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  // Bold is dropped before the note, which is drawn plain and smaller.
  canvas.Font().SetStyle({});
  canvas.Font().SetHeight(-13);
  canvas.Font().SetColor(clWindowText);
  // The box is 250 pixels wide, so the text has to wrap inside it.
  TRect note{350, 110, 600, 300};
  canvas.DrawTextEx(
      "Word wrap:\tlines break between words so that none is wider than the "
      "box; an overlong Supercalifragilisticexpialidocious word overflows.",
      note, DT_WORDBREAK | DT_EXPANDTABS);
}

// A dialog-kind window: close box only.
void PaintDialog(X11Platform& platform, WindowId dialog, Surface& surface) {
  // The surface is resized to the client area at every paint, so it follows any change in the
  // dialog's size.
  const TPoint size = ClientSize(platform, dialog);
  surface.Resize(size.X, size.Y);
  TCanvas canvas(surface);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect({0, 0, size.X, size.Y});
  canvas.Font().SetName("MS Sans Serif");
  canvas.Font().SetHeight(-11);
  TRect text{8, 8, size.X - 8, size.Y};
  canvas.DrawTextEx("Fish&Chips: a notice in a dialog window.", text, DT_WORDBREAK);
  // A button 75 pixels wide and 23 high, centred across the client and 9 pixels above its bottom;
  // with a width of 240 it spans 82 to 157.
  TRect button{(size.X - 75) / 2, size.Y - 32, (size.X + 75) / 2, size.Y - 9};
  canvas.DrawEdge(button, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  canvas.Brush().Style = bsClear;
  canvas.DrawTextEx("OK", button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // The whole client area is presented as the changed region.
  const TRect all[] = {{0, 0, size.X, size.Y}};
  platform.Present(dialog, surface.View(), all);
}

// Writes a binary PPM (P6): the header, then three bytes per pixel taken from bits 16 to 23, 8 to
// 15 and 0 to 7 of each value, so 0x00FF8000 gives FF 80 00. Returns false when the stream has
// failed by the end, including when it could not be opened.
bool WritePpm(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
              int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  for (std::uint32_t p : pixels) {
    const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                         static_cast<char>(p)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  // A screenshot is taken only for exactly "--screenshot FILE"; any other arguments run the
  // windows until one is closed.
  const std::string screenshot = argc == 3 && std::string(argv[1]) == "--screenshot" ? argv[2] : "";
  try {
    X11Platform platform;
    CurrentPlatformScope current(platform);
    // The main window is 620 by 420 at (40, 40), and the dialog is 240 by 110 at (680, 40), to the
    // right of it.
    const WindowId window = platform.NewWindow(WindowKind::Normal);
    platform.SetCaption(window, "Platform demo");
    platform.SetBounds(window, {40, 40, 40 + 620, 40 + 420});
    platform.Show(window, ShowCommand::Show);
    const WindowId dialog = platform.NewWindow(WindowKind::Dialog);
    platform.SetCaption(dialog, "Dialog");
    platform.SetBounds(dialog, {680, 40, 680 + 240, 40 + 110});
    platform.Show(dialog, ShowCommand::Show);
    Surface surface;
    Surface dialogSurface;
    bool presented = false;
    for (;;) {
      // Blocks until an event is pending; the inner loop then drains every pending event before
      // waiting again.
      platform.WaitEvent();
      Event event;
      while (platform.PeekEvent(event)) {
        // A close or quit from either window ends the program with status 0.
        if (event.Type == EventType::Close || event.Type == EventType::Quit) return 0;
        // The dialog paints onto its own surface; any other paint event is taken as the main
        // window's.
        if (event.Type == EventType::Paint && event.Window == dialog) {
          PaintDialog(platform, dialog, dialogSurface);
          continue;
        }
        if (event.Type != EventType::Paint) continue;
        const TPoint size = ClientSize(platform, window);
        surface.Resize(size.X, size.Y);
        TCanvas canvas(surface);
        canvas.Brush().Color = clBtnFace;
        canvas.FillRect({0, 0, size.X, size.Y});
        DrawSamples(canvas);
        DrawButtons(canvas);
        const TRect all[] = {{0, 0, size.X, size.Y}};
        platform.Present(window, surface.View(), all);
        // Marks that the main window has been drawn at least once, which the screenshot waits for.
        presented = true;
      }
      // The screen is grabbed only after the main window has been presented and a
      // WaitEventFor(300) then ends with no event; if an event comes instead, the loop goes round
      // again.
      if (presented && !screenshot.empty() && !platform.WaitEventFor(300)) {
        const TRect screen = platform.ScreenBounds();
        // The area starts at the screen's origin and is capped at 960 by 500 and at the screen's
        // own size.
        const TRect area{0, 0, std::min(screen.Width(), 960), std::min(screen.Height(), 500)};
        // Exits with 1 when the PPM could not be written.
        return WritePpm(screenshot, platform.GrabScreen(area), area.Width(), area.Height()) ? 0 : 1;
      }
    }
  } catch (const std::exception& e) {
    // Any exception from the platform or from drawing ends the program with a message and status
    // 1.
    std::fprintf(stderr, "platform-demo: %s\n", e.what());
    return 1;
  }
}
