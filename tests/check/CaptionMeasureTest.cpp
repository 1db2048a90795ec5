// What check says a caption needs is what the window draws: the same captions in 8-bit,
// UTF-8 and UTF-16 menus, measured by `check` and outlined by `render --outline`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "platform/png/Png.h"
#include "profile/UnicodeMenus.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

struct Caption {
  const char* Name;
  std::u16string Text;
  int Charset;
  int CodePage;
};

const std::vector<Caption> Captions = {
    {"Latin", u"Install", 0, 1252},
    {"accents", u"Caf\u00E9 \u00E0 la cr\u00E8me", 0, 1252},
    {"an accelerator", u"&Setup", 0, 1252},
    {"a doubled ampersand", u"Tom && Jerry", 0, 1252},
    // A button lays its caption out on one line, however narrow it is.
    {"words", u"Two words", 0, 1252},
    {"Cyrillic", u"\u0423\u0441\u0442\u0430\u043D\u043E\u0432\u043A\u0430", 204, 1251},
    {"Greek", u"\u0395\u03B3\u03BA\u03B1\u03C4\u03AC\u03C3\u03C4\u03B1\u03C3\u03B7", 161, 1253},
    {"Chinese", u"\u5B89\u88C5\u7A0B\u5E8F", 134, 936},
    {"Japanese", u"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB", 128, 932},
    // Shaped and ordered right to left: measured on the joined letters.
    {"Arabic", u"&\u062A\u062B\u0628\u064A\u062A \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C",
     178, 1256},
    {"Hebrew with a number", u"\u05D4\u05EA\u05E7\u05E0\u05D4 2.5", 177, 1255},
    {"Thai", u"\u0E15\u0E34\u0E14\u0E15\u0E31\u0E49\u0E07", 222, 874},
};

// Entries stand in one column this far apart, each button too small for its caption, so that
// check reports every caption's size and the outlines do not touch.
constexpr int Spacing = 100;
constexpr int ColumnX = 150;

enum class MenuKind { Ansi, Utf8, Utf16 };

std::string ToCodePage(const std::string& utf8, int codePage) {
  const HostServices& host = Platform::Current().Host();
  return host.EncodeText(host.DecodeText(utf8, CP_UTF8), codePage);
}

std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// Every kind of file names the same character set, which picks the font on Windows.
std::u16string EntrySection(std::size_t i, const Caption& caption) {
  return Ascii("[Prog_" + std::to_string(i + 1) + "]\nX=" + std::to_string(ColumnX) +
               "\nY=" + std::to_string(Spacing * static_cast<int>(i + 1)) +
               "\nWidth=12\nHeight=8\nFontInfo=DejaVu Sans,12,,0,clWhite," +
               std::to_string(caption.Charset) + "\nButtonText=");
}

// The menu file's bytes: every caption of the table as the kind of file writes it.
std::string MenuFile(MenuKind kind) {
  const std::u16string head =
      Ascii("[Main]\nBackground=back.bmp\nProgCount=" + std::to_string(Captions.size()) + "\n");
  if (kind == MenuKind::Ansi) {
    std::string bytes = Utf8Of(head);
    for (std::size_t i = 0; i < Captions.size(); ++i) {
      bytes += Utf8Of(EntrySection(i, Captions[i]));
      bytes += ToCodePage(Utf8Of(Captions[i].Text), Captions[i].CodePage) + "\n";
    }
    return bytes;
  }
  std::u16string text = head;
  for (std::size_t i = 0; i < Captions.size(); ++i)
    text += EntrySection(i, Captions[i]) + Captions[i].Text + u"\n";
  return kind == MenuKind::Utf8 ? Utf8File(text) : Utf16LeFile(text);
}

// Each entry's caption size as check reports it, by entry number.
std::map<int, std::pair<int, int>> ReportedSizes(const TempDir& dir, int dpi) {
  const ToolRun run = RunTool(dir.Path(), {"check", ".", "--json", "--dpi", std::to_string(dpi)});
  const std::regex needs(R"(\[Prog_(\d+)\]'s caption needs (\d+)x(\d+) pixels)");
  std::map<int, std::pair<int, int>> sizes;
  for (auto it = std::sregex_iterator(run.Out.begin(), run.Out.end(), needs);
       it != std::sregex_iterator(); ++it) {
    sizes[std::stoi((*it)[1])] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
  }
  return sizes;
}

RgbaImage RenderOutlines(const TempDir& dir, int dpi) {
  const std::string out = (dir.Path() / "out.png").string();
  const ToolRun run =
      RunTool(dir.Path(), {"render", ".", out, "--outline", "--dpi", std::to_string(dpi)});
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::ifstream in(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), image, error)) << error;
  return image;
}

// The size of the caption outline (cyan) in the rows around entry number's button.
std::pair<int, int> OutlinedSize(const RgbaImage& image, int number, int factor) {
  const int centre = (Spacing * number + 4) * factor;
  const int top = std::max(0, centre - Spacing * factor / 2);
  const int bottom = std::min(image.Height, centre + Spacing * factor / 2);
  int left = image.Width, right = -1, first = image.Height, last = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
      if (p[0] != 0x00 || p[1] != 0xFF || p[2] != 0xFF) continue;
      left = std::min(left, x), right = std::max(right, x);
      first = std::min(first, y), last = std::max(last, y);
    }
  }
  return {right - left + 1, last - first + 1};
}

}  // namespace

TEST(CaptionMeasure, CheckReportsTheBoxTheOutlinesDrawInEveryKindOfMenu) {
  for (const int dpi : {96, 192}) {
    std::map<int, std::pair<int, int>> firstKind;
    for (const MenuKind kind : {MenuKind::Ansi, MenuKind::Utf8, MenuKind::Utf16}) {
      SCOPED_TRACE("dpi " + std::to_string(dpi) + ", menu kind " +
                   std::to_string(static_cast<int>(kind)));
      TempDir dir;
      dir.Write("back.bmp",
                SolidBitmap(400, Spacing * static_cast<int>(Captions.size() + 1), 0x203040));
      dir.Write("menu.sfa", MenuFile(kind));
      const std::map<int, std::pair<int, int>> reported = ReportedSizes(dir, dpi);
      const RgbaImage image = RenderOutlines(dir, dpi);
      ASSERT_GT(image.Width, 0);
      for (std::size_t i = 0; i < Captions.size(); ++i) {
        SCOPED_TRACE(Captions[i].Name);
        const int number = static_cast<int>(i + 1);
        ASSERT_TRUE(reported.contains(number));
        EXPECT_EQ(reported.at(number), OutlinedSize(image, number, dpi / 96));
        // The same letters, however the file holds them.
        if (kind == MenuKind::Ansi) firstKind[number] = reported.at(number);
        EXPECT_EQ(reported.at(number), firstKind[number]);
      }
    }
  }
}

// Joined letters take less room than the same letters apart: a caption that fits once shaped
// is not reported as too wide.
TEST(CaptionMeasure, AnArabicCaptionIsMeasuredWithItsLettersJoined) {
  FontDescription description;
  description.Face = "DejaVu Sans";
  description.Height = -19;
  std::vector<ShapedGlyph> glyphs;
  if (!Platform::Current().Host().CreateFont(description)->Shape(U"\u062A\u062B", true, glyphs))
    GTEST_SKIP() << "no Arabic shaping here";
  TempDir dir;
  dir.Write("back.bmp", SolidBitmap(300, 100, 0x203040));
  // "&Install the program": wider than the button letter by letter (186 pixels), not joined.
  const std::u16string caption =
      u"&\u062A\u062B\u0628\u064A\u062A \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C";
  dir.Write("menu.sfa",
            "[Main]\nBackground=back.bmp\nProgCount=1\n[Prog_1]\nX=10\nY=10\nWidth=180\n"
            "Height=40\nFontInfo=DejaVu Sans,14,,0,clWhite,178\nButtonText=" +
                ToCodePage(Utf8Of(caption), 1256) + "\n");
  const ToolRun run = RunTool(dir.Path(), {"check", ".", "--dpi", "96"});
  EXPECT_EQ(run.Out.find("caption needs"), std::string::npos) << run.Out;
}
