// Where the buttons stand on the picture and whether their captions fit.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/ButtonGeometry.h"
#include "check/CheckContext.h"
#include "controls/GraphicButton.h"
#include "launcher/MenuScale.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

// Screens smaller than this are still common; a larger window does not fit on them.
constexpr int CommonScreenWidth = 1366;
// Together with CommonScreenWidth: a picture beyond either dimension gets a warning.
constexpr int CommonScreenHeight = 768;

// A menu of stacked buttons would otherwise report every pair.
constexpr int MostOverlaps = 100;

// Number is the 1-based entry number, Rect is the button from ButtonRect, and Line is where its
// findings are reported.
struct TButtonPlace {
  std::int32_t Number = 0;
  TRect Rect;
  int Line = 0;
};

// Gives "640x480" for 640 and 480.
std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Gives "10,20 100x30" for a 100 by 30 button whose top left is 10,20.
std::string Describe(const TRect& rect) {
  return std::to_string(rect.Left) + "," + std::to_string(rect.Top) + " " +
         Size(rect.Width(), rect.Height());
}

class TLayoutChecker {
 public:
  explicit TLayoutChecker(TCheckContext& context) : Context_(context) {}

  // Entries are numbered from 1 and Menu items from 0, hence Item(n - 1). A button with an empty
  // rect is still checked for its place and its & key, but it gets no caption check and takes no
  // part in overlaps.
  void Run() {
    CheckPictureSize();
    std::vector<TButtonPlace> places;
    for (std::int32_t n = 1; n <= Context_.EntryCount(); ++n) {
      if (Context_.SectionLine(EntrySection(n)) == 0) continue;  // reported as missing
      const TMenuEntry& entry = *Context_.Menu().Item(n - 1);
      const TButtonPlace place{n, ButtonRect(entry), EntryLine(n)};
      CheckPlace(place, entry);
      if (!place.Rect.IsEmpty()) CheckCaption(place, entry);
      CheckAccelerator(place, entry);
      if (!place.Rect.IsEmpty()) places.push_back(place);
    }
    CheckOverlaps(places);
  }

 private:
  // Reports go to the first of X, Y, Width and Height that the section has, and otherwise to its
  // header line.
  int EntryLine(std::int32_t n) const {
    const std::string section = EntrySection(n);
    for (const char* key : {"X", "Y", "Width", "Height"}) {
      if (const TProfileLine* line = Context_.KeyLine(section, key)) return line->Number;
    }
    return Context_.SectionLine(section);
  }

  void CheckPictureSize() {
    if (!Context_.PictureSize) return;
    const TPoint size = *Context_.PictureSize;
    // Each dimension is compared on its own: 1400x700 is reported because its width exceeds 1366.
    if (size.X <= CommonScreenWidth && size.Y <= CommonScreenHeight) return;
    Context_.Report(Context_.LineFor("Main", "Background"), TSeverity::Warning,
                    "the picture is " + Size(size.X, size.Y) + ", larger than common screens (" +
                        Size(CommonScreenWidth, CommonScreenHeight) +
                        "), so the window may not fit; make the picture smaller");
  }

  // The code page the launcher reads a caption in: UTF-8 in a UTF-8 menu, else its font's.
  int CaptionCodePage(const TMenuEntry& entry) const {
    // Both the caption's accelerator and the letter quoted in a message are decoded with this code
    // page.
    return Context_.Scan().Encoding == teUtf8 ? CP_UTF8 : CodePageOfCharset(entry.Font.Charset());
  }

  // The character the launcher takes as the caption's accelerator; 0 when none.
  char32_t AcceleratorKey(const TMenuEntry& entry) const {
    return AcceleratorOf(entry.ButtonText, CaptionCodePage(entry));
  }

  // A button that cannot be clicked is an error, unless its accelerator still reaches it.
  void CheckPlace(const TButtonPlace& place, const TMenuEntry& entry) {
    const std::string who = Bracketed(EntrySection(place.Number)) + "'s button";
    // Leaving it reachable by keyboard lowers an unclickable button from an error to a warning.
    const TSeverity unusable = AcceleratorKey(entry) ? TSeverity::Warning : TSeverity::Error;
    if (place.Rect.IsEmpty()) {
      Context_.Report(place.Line, unusable,
                      who + " is " + Size(entry.Width, entry.Height) +
                          ", so it cannot be clicked; give it a positive Width and Height");
      return;
    }
    // Without a known picture size the button cannot be placed against its edges.
    if (!Context_.PictureSize) return;
    // The picture sits at the origin, so its Right and Bottom are its width and height, as the
    // messages below print them.
    const TRect picture{0, 0, Context_.PictureSize->X, Context_.PictureSize->Y};
    const TRect inside = IntersectRect(place.Rect, picture);
    if (inside.IsEmpty()) {
      Context_.Report(place.Line, unusable,
                      who + " at " + Describe(place.Rect) + " lies outside the " +
                          Size(picture.Right, picture.Bottom) +
                          " picture, so it cannot be clicked; move it onto the picture");
    } else if (inside != place.Rect) {
      Context_.Report(place.Line, TSeverity::Warning,
                      who + " at " + Describe(place.Rect) + " reaches past the edge of the " +
                          Size(picture.Right, picture.Bottom) +
                          " picture and is cut there; move it or make it smaller");
    } else {
      CheckFrameBand(place, who);
    }
  }

  // Runs only for a button that lies wholly on the picture. A button that crosses the visible
  // area's right edge, its bottom edge, or both gets one warning naming the hidden band and the
  // direction to move it: "left", "up", or "up and left".
  void CheckFrameBand(const TButtonPlace& place, const std::string& who) {
    const TRect visible = FrameVisibleArea(*Context_.PictureSize);
    const bool right = place.Rect.Right > visible.Right;
    const bool bottom = place.Rect.Bottom > visible.Bottom;
    if (!right && !bottom) return;
    const std::string band =
        right && bottom ? "the right " + std::to_string(FrameHiddenRight) + " and the bottom " +
                              std::to_string(FrameHiddenBottom) + " pixels"
        : right ? "the right " + std::to_string(FrameHiddenRight) + " pixels"
                : "the bottom " + std::to_string(FrameHiddenBottom) + " pixels";
    const char* move = right && bottom ? "up and left" : right ? "left" : "up";
    Context_.Report(place.Line, TSeverity::Warning,
                    who + " at " + Describe(place.Rect) + " reaches into " + band + " of the " +
                        Size(Context_.PictureSize->X, Context_.PictureSize->Y) +
                        " picture, which the window's frame hides (the window is the picture's "
                        "size, and its title bar and borders take that much on Windows at 96 "
                        "dpi), so it shows cut; move it " +
                        move + ", or give the picture that much room");
  }

  // At the first density where the caption stops fitting.
  void CheckCaption(const TButtonPlace& place, const TMenuEntry& entry) {
    if (entry.ButtonText.empty()) return;
    const int first = Context_.Options().PixelsPerInch;
    const int second = Context_.Options().AlsoPixelsPerInch;
    // The second density is measured only when the caption fits at the first, is set, and differs
    // from it, so one caption gets at most one report.
    if (CaptionFitsAt(place, entry, first, 0) && second > 0 && second != first)
      CaptionFitsAt(place, entry, second, first);
  }

  // Reports a caption that does not fit at pixelsPerInch; fitsAt is a density where it did.
  bool CaptionFitsAt(const TButtonPlace& place, const TMenuEntry& entry, int pixelsPerInch,
                     int fitsAt) {
    const TWindowLayout layout =
        WindowLayout(Context_.Menu(), pixelsPerInch, Context_.PictureSize.value_or(TPoint{}));
    // The room inside the button's frame, in this layout's pixels.
    const TRect inner = WindowCaptionArea(entry, layout);
    // The menu was read at the first density; an unscaled window at another lays its captions
    // out in fonts of that density.
    const int fontHeight = layout.Scale.IsOne() ? LayoutFontHeight(entry.Font, pixelsPerInch)
                                                : layout.FontHeight(entry.Font);
    // Measured in the layout's encoding at the chosen font height, then scaled the same way the
    // window scales.
    const TRect block = layout.Scale.Apply(CaptionBox(entry, layout.Encoding, fontHeight));
    if (block.Width() <= inner.Width() && block.Height() <= inner.Height()) return true;
    const std::string section = EntrySection(place.Number);
    const TProfileLine* text = Context_.KeyLine(section, "ButtonText");
    // The percentage is pixelsPerInch * 100 / DesignPixelsPerInch in integer arithmetic, so any
    // fraction is dropped. If DesignPixelsPerInch were 96, 144 would read "150 % scaling".
    const std::string density =
        fitsAt == 0 ? std::to_string(pixelsPerInch) + " dpi"
                    : std::to_string(pixelsPerInch) + " dpi (" +
                          std::to_string(pixelsPerInch * 100 / DesignPixelsPerInch) +
                          " % scaling; it fits at " + std::to_string(fitsAt) + ")";
    // Placed on the ButtonText line when there is one. The inner size is clamped at zero because a
    // small button can have negative room. "wider" is advised whenever the width overflows, and
    // "taller" only when the width fits.
    Context_.Report(text ? text->Number : place.Line, TSeverity::Warning,
                    Bracketed(section) + "'s caption needs " + Size(block.Width(), block.Height()) +
                        " pixels in " + entry.Font.Name() + " " +
                        std::to_string(entry.Font.Size()) + " pt at " + density +
                        ", but the button has " +
                        Size(std::max(0, inner.Width()), std::max(0, inner.Height())) +
                        " inside its frame, so it is cut; make the button " +
                        (block.Width() > inner.Width() ? "wider" : "taller") +
                        ", the font smaller or the caption shorter");
    return false;
  }

  void CheckAccelerator(const TButtonPlace& place, const TMenuEntry& entry) {
    const char32_t key = AcceleratorKey(entry);
    if (!key) return;
    // Keys are uppercased, so &a and &A collide. The first entry to claim a key keeps it, and
    // every later one is reported against it.
    const auto [first, added] = Accelerators_.try_emplace(UpperCharacter(key), place.Number);
    if (added) return;
    const std::string section = EntrySection(place.Number);
    const TProfileLine* text = Context_.KeyLine(section, "ButtonText");
    const std::string letter =
        Platform::Current().Host().EncodeText(std::u32string(1, key), CaptionCodePage(entry));
    Context_.Report(text ? text->Number : place.Line, TSeverity::Warning,
                    "&" + letter + " in [" + section + "] is also the key of [" +
                        EntrySection(first->second) +
                        "], so the key clicks only one of them; mark another letter with &");
  }

  // Sorted by left edge, each button meets only those that start before it ends.
  void CheckOverlaps(std::vector<TButtonPlace> places) {
    // The sort is stable, so buttons with the same left edge keep their entry order. The inner
    // loop stops at the first button that starts at or after i's right edge. For a button spanning
    // 0 to 100, a button starting at 100 ends the scan, since later ones start further right.
    std::stable_sort(
        places.begin(), places.end(),
        [](const TButtonPlace& a, const TButtonPlace& b) { return a.Rect.Left < b.Rect.Left; });
    int reported = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
      for (std::size_t j = i + 1; j < places.size() && places[j].Rect.Left < places[i].Rect.Right;
           ++j) {
        if (IntersectRect(places[i].Rect, places[j].Rect).IsEmpty()) continue;
        if (++reported > MostOverlaps) return;
        // The higher-numbered entry is reported, on its own line, against the earlier one.
        const TButtonPlace& earlier = places[i].Number < places[j].Number ? places[i] : places[j];
        const TButtonPlace& later = places[i].Number < places[j].Number ? places[j] : places[i];
        Context_.Report(later.Line, TSeverity::Warning,
                        Bracketed(EntrySection(later.Number)) + "'s button at " +
                            Describe(later.Rect) + " overlaps [" + EntrySection(earlier.Number) +
                            "]'s at " + Describe(earlier.Rect) + "; move or resize one of them");
      }
    }
  }

  TCheckContext& Context_;
  // Uppercased accelerator mapped to the number of the first entry using it.
  std::map<char32_t, std::int32_t> Accelerators_;
};

}  // namespace

void CheckLayout(TCheckContext& context) {
  TLayoutChecker(context).Run();
}
