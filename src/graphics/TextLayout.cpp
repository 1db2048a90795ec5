/*
 * Turns text into lines of positioned cells. & prefixes become underline marks, line breaks split
 * paragraphs, and each paragraph is put on one line or wrapped greedily at blanks and ideographic
 * characters, using the metrics' advances. When a paragraph holds a character that NeedsShaping
 * and the metrics have a shaper, its levels and per-run glyphs are found first. Each character
 * then gets its cluster's advance so that wrapping measures shaped widths. After wrapping, every
 * line of that paragraph is rebuilt as glyphs in visual order. The layout's width is that of its
 * widest line.
 */
#include "graphics/TextLayout.h"

#include <algorithm>
#include <span>
#include <string>

#include "graphics/ComplexScript.h"

namespace {

struct Marked {
  char32_t Char;
  bool Underlined;
  // Set in a shaped paragraph: the advance of the cluster the character starts (0 for the
  // others of a cluster), and the character's offset in its paragraph.
  int ShapedAdvance = -1;
  // Only cluster starts add CharacterExtra, so a cluster of several characters widens once.
  bool ClusterStart = true;
  // Stays 0 unless MeasureClusters numbers the paragraph's characters.
  int Source = 0;
};

using Paragraph = std::vector<Marked>;

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}

// Ideographic scripts have no blanks between words: a line may break before or after any of
// their characters.
bool BreaksAlone(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The end of the word starting at i: the next blank, or around a character that breaks alone.
std::size_t WordEnd(const Paragraph& p, std::size_t i) {
  // An ideographic character is a word by itself. Starting at a letter, the scan stops before the
  // next blank or ideograph; starting at an ideograph, it returns one past it.
  if (i < p.size() && BreaksAlone(p[i].Char)) return i + 1;
  while (i < p.size() && !IsBlank(p[i].Char) && !BreaksAlone(p[i].Char)) ++i;
  return i;
}

std::vector<Marked> ApplyPrefixes(std::u32string_view text, bool prefixes) {
  std::vector<Marked> result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With prefixes, & takes the next character and underlines it unless that is & too, so &&
    // gives one plain &. A lone & at the end is dropped. Example: &File gives an underlined F,
    // then ile.
    if (!prefixes || text[i] != U'&') {
      result.push_back({text[i], false});
    } else if (i + 1 < text.size()) {
      ++i;
      result.push_back({text[i], text[i] != U'&'});
    }
  }
  return result;
}

std::vector<Paragraph> SplitParagraphs(const std::vector<Marked>& text, bool singleLine) {
  std::vector<Paragraph> paragraphs(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i].Char;
    // In single-line mode CR and LF stay as characters. Otherwise CR LF, a lone CR or a lone LF
    // ends a paragraph, so text ending in a break gets a final empty paragraph.
    if (singleLine || (c != U'\r' && c != U'\n')) {
      paragraphs.back().push_back(text[i]);
      continue;
    }
    if (c == U'\r' && i + 1 < text.size() && text[i + 1].Char == U'\n') ++i;
    paragraphs.emplace_back();
  }
  return paragraphs;
}

class LineBuilder {
 public:
  LineBuilder(const TextMetricsSource& metrics, bool expandTabs)
      : Metrics_(metrics), ExpandTabs_(expandTabs) {}

  // The cells of a run starting at x.
  std::vector<TextCell> Place(const Marked* begin, const Marked* end, int x) const {
    std::vector<TextCell> cells;
    for (const Marked* m = begin; m != end; ++m) {
      TextCell cell{m->Char, x, 0, m->Underlined, true, m->Source};
      if (m->Char == U'\t') {
        cell.Visible = false;
        cell.Advance = TabAdvance(x);
      } else if (m->ShapedAdvance >= 0) {
        cell.Advance = m->ShapedAdvance + (m->ClusterStart ? Metrics_.CharacterExtra : 0);
        cell.Visible = m->Char >= 0x20;
      } else {
        cell.Advance = Metrics_.Advance(m->Char) + Metrics_.CharacterExtra;
        cell.Visible = m->Char >= 0x20;
      }
      x += cell.Advance;
      cells.push_back(cell);
    }
    return cells;
  }

 private:
  int TabAdvance(int x) const {
    const int stop = Metrics_.TabWidth;
    if (!ExpandTabs_ || stop <= 0) return 0;
    // Moves to the next multiple of TabWidth, a full stop when already on one: with stop 32, x 40
    // gives 24 and x 64 gives 32. Without expansion, or with no positive width, a tab takes no
    // space.
    return (x / stop + 1) * stop - x;
  }

  const TextMetricsSource& Metrics_;
  bool ExpandTabs_;
};

int EndOf(const std::vector<TextCell>& cells, int start) {
  // For no cells this gives start, so appending an empty run leaves the line's width as it was.
  return cells.empty() ? start : cells.back().X + cells.back().Advance;
}

void Append(TextLine& line, std::vector<TextCell>&& cells) {
  line.Width = EndOf(cells, line.Width);
  line.Cells.insert(line.Cells.end(), cells.begin(), cells.end());
}

// A word too wide for the box goes on as far as it fits, then on the next lines; a line
// takes at least one character.
void AppendBrokenWord(TextLine& line, const Marked* begin, const Marked* end, int boxWidth,
                      const LineBuilder& builder, std::vector<TextLine>& lines) {
  while (begin != end) {
    std::vector<TextCell> cells = builder.Place(begin, end, line.Width);
    std::size_t fit = 0;
    while (fit < cells.size() && cells[fit].X + cells[fit].Advance <= boxWidth) ++fit;
    // A line with no cells takes one character even if it overflows, so each pass advances begin.
    if (fit == 0 && line.Cells.empty()) fit = 1;
    if (fit == cells.size()) return Append(line, std::move(cells));
    cells.resize(fit);
    Append(line, std::move(cells));
    begin += fit;
    // The full line is moved out and a fresh one begun at x 0; the next pass places the rest from
    // there.
    lines.push_back(std::move(line));
    line = TextLine{};
  }
}

// Greedy breaking: a blank run and the word after it join the line while the word's end fits
// the box; the first word of a line always stays (broken across lines when breakWords).
void WrapParagraph(const Paragraph& p, int boxWidth, bool breakWords, const LineBuilder& builder,
                   std::vector<TextLine>& lines) {
  TextLine line;
  bool lineHasWord = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const std::size_t blankStart = i;
    while (i < p.size() && IsBlank(p[i].Char)) ++i;
    const std::size_t wordStart = i;
    i = WordEnd(p, i);
    const Marked* base = p.data();
    std::vector<TextCell> blanks = builder.Place(base + blankStart, base + wordStart, line.Width);
    std::vector<TextCell> word =
        builder.Place(base + wordStart, base + i, EndOf(blanks, line.Width));
    const bool isWord = wordStart < i;
    // This is the word's right edge measured from its own start. Blanks are placed but never
    // checked, so trailing blanks may run past the box.
    const bool tooWide = EndOf(word, 0) > boxWidth;
    // A word that does not fit goes to a new line and its leading blanks are dropped. It is placed
    // again at x 0 because it was measured after the blanks.
    if (lineHasWord && isWord && tooWide) {
      lines.push_back(std::move(line));
      line = TextLine{};
      word = builder.Place(base + wordStart, base + i, 0);
      if (breakWords && EndOf(word, 0) > boxWidth) {
        AppendBrokenWord(line, base + wordStart, base + i, boxWidth, builder, lines);
      } else {
        Append(line, std::move(word));
      }
      continue;
    }
    Append(line, std::move(blanks));
    // Only the first word of a line reaches here while too wide; without breakWords it overflows
    // the box.
    if (breakWords && isWord && tooWide) {
      AppendBrokenWord(line, base + wordStart, base + i, boxWidth, builder, lines);
    } else {
      Append(line, std::move(word));
    }
    lineHasWord = lineHasWord || isWord;
  }
  // Pushed even when empty, so an empty paragraph still gives one line.
  lines.push_back(std::move(line));
}

// A paragraph's levels and its runs of one level, each shaped whole; glyph clusters count
// from the paragraph's start.
struct ShapedParagraph {
  std::vector<std::uint8_t> Levels;
  std::vector<LevelRun> Runs;
  std::vector<std::vector<ShapedGlyph>> RunGlyphs;
  bool RightToLeft = false;
};

// Fails if the shaper fails, if the levels differ in length from the text, or if a glyph's cluster
// lies outside its run; the paragraph then keeps the character layout. Clusters are made
// paragraph-relative: cluster 2 in a run beginning at 10 becomes 12.
bool ShapeRuns(const std::u32string& text, const PlatformFont& shaper, ShapedParagraph& shaped) {
  if (!shaper.ResolveLevels(text, shaped.Levels) || shaped.Levels.size() != text.size())
    return false;
  shaped.Runs = LevelRuns(shaped.Levels);
  std::uint8_t lowest = 0xFF;
  for (const LevelRun& run : shaped.Runs) {
    lowest = std::min(lowest, run.Level);
    std::vector<ShapedGlyph> glyphs;
    const std::u32string_view part(text.data() + run.Begin, run.End - run.Begin);
    if (!shaper.Shape(part, run.Level % 2 == 1, glyphs)) return false;
    for (ShapedGlyph& glyph : glyphs) {
      if (glyph.Cluster >= part.size()) return false;
      glyph.Cluster += static_cast<std::uint32_t>(run.Begin);
    }
    shaped.RunGlyphs.push_back(std::move(glyphs));
  }
  // The paragraph is right-to-left when its lowest level is odd: levels 1 and 2 give 1.
  shaped.RightToLeft = lowest % 2 == 1;
  return true;
}

// Gives every character of the paragraph its cluster's shaped advance.
void MeasureClusters(Paragraph& p, const ShapedParagraph& shaped) {
  // Each character starts with advance 0 and is not a cluster start. Each glyph then adds its
  // advance to the character its cluster names, so that character carries the cluster's whole
  // width and the rest add none to line widths.
  for (std::size_t i = 0; i < p.size(); ++i) {
    p[i].ShapedAdvance = 0;
    p[i].ClusterStart = false;
    p[i].Source = static_cast<int>(i);
  }
  for (const auto& glyphs : shaped.RunGlyphs) {
    for (const ShapedGlyph& glyph : glyphs) {
      p[glyph.Cluster].ShapedAdvance += glyph.Advance;
      p[glyph.Cluster].ClusterStart = true;
    }
  }
}

class ShapedLineBuilder {
 public:
  ShapedLineBuilder(const ShapedParagraph& shaped, const Paragraph& p) : Shaped_(shaped), P_(p) {}

  // Lays the line's glyphs out left to right; every cluster takes its cell's advance, so that
  // tabs and the character extra stay as measured.
  void Build(TextLine& line) const {
    line.Shaped = true;
    line.RightToLeft = Shaped_.RightToLeft;
    if (line.Cells.empty()) return;
    const std::size_t begin = line.Cells.front().Source;
    const std::size_t end = line.Cells.back().Source + 1;
    std::vector<int> cellAdvance(end - begin, 0);
    for (const TextCell& cell : line.Cells) cellAdvance[cell.Source - begin] = cell.Advance;
    const std::span<const std::uint8_t> levels(Shaped_.Levels.data() + begin, end - begin);
    int x = 0;
    // Only this line's levels are reordered, so each line of a wrapped paragraph is reordered on
    // its own.
    for (const LevelRun& run : VisualRuns(levels)) {
      x = PlaceRun(begin + run.Begin, begin + run.End, cellAdvance, begin, x, line);
    }
    // Replaces the width that wrapping measured with that of the placed glyphs.
    line.Width = x;
    for (const TextCell& cell : line.Cells) {
      if (cell.Underlined) Underline(line, static_cast<std::size_t>(cell.Source));
    }
  }

 private:
  int PlaceRun(std::size_t from, std::size_t to, const std::vector<int>& cellAdvance,
               std::size_t lineBegin, int x, TextLine& line) const {
    // A visual run can cover only part of a shaping run, so glyphs outside [from, to) are skipped.
    const auto& glyphs = Shaped_.RunGlyphs[RunOf(from)];
    int clusterStart = x;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
      const ShapedGlyph& glyph = glyphs[g];
      if (glyph.Cluster < from || glyph.Cluster >= to) continue;
      line.Glyphs.push_back({glyph, x, P_[glyph.Cluster].Char >= 0x20});
      x += glyph.Advance;
      const bool clusterEnds = g + 1 == glyphs.size() || glyphs[g + 1].Cluster != glyph.Cluster;
      if (clusterEnds) {
        // At each cluster's end, x snaps to the cluster's start plus its cell's advance. Glyph
        // advances place the glyphs inside the cluster, but the cell sets the width: glyphs of 5
        // and 3 with a cell advance of 10 end at start + 10.
        x = clusterStart + cellAdvance[glyph.Cluster - lineBegin];
        clusterStart = x;
      }
    }
    return x;
  }

  std::size_t RunOf(std::size_t index) const {
    const auto found =
        std::find_if(Shaped_.Runs.begin(), Shaped_.Runs.end(),
                     [&](const LevelRun& run) { return index >= run.Begin && index < run.End; });
    return static_cast<std::size_t>(found - Shaped_.Runs.begin());
  }

  // The & mark underlines the whole cluster that holds its character.
  static void Underline(TextLine& line, std::size_t source) {
    // Picks the largest cluster on the line that is not past source, the one holding the marked
    // character. The underline then spans that cluster's glyphs from the leftmost edge to the
    // rightmost.
    std::uint32_t cluster = 0;
    bool found = false;
    for (const TextGlyph& g : line.Glyphs) {
      if (g.Glyph.Cluster <= source && (!found || g.Glyph.Cluster > cluster)) {
        cluster = g.Glyph.Cluster;
        found = true;
      }
    }
    if (!found) return;
    int left = 0, right = 0;
    bool any = false;
    for (const TextGlyph& g : line.Glyphs) {
      if (g.Glyph.Cluster != cluster) continue;
      left = any ? std::min(left, g.X) : g.X;
      right = any ? std::max(right, g.X + g.Glyph.Advance) : g.X + g.Glyph.Advance;
      any = true;
    }
    line.Underlines.push_back({left, right - left});
  }

  const ShapedParagraph& Shaped_;
  const Paragraph& P_;
};

std::u32string CharactersOf(const Paragraph& p) {
  std::u32string text;
  text.reserve(p.size());
  for (const Marked& m : p) text.push_back(m.Char);
  return text;
}

// Shapes the paragraph when it needs it and the metrics can; false leaves it to the
// character layout.
bool PrepareShaped(Paragraph& p, const TextMetricsSource& metrics, ShapedParagraph& shaped) {
  // Plain text, or metrics without a shaper, keeps the character layout.
  if (!metrics.Shaper ||
      std::none_of(p.begin(), p.end(), [](const Marked& m) { return NeedsShaping(m.Char); }))
    return false;
  if (!ShapeRuns(CharactersOf(p), *metrics.Shaper, shaped)) return false;
  MeasureClusters(p, shaped);
  return true;
}

}  // namespace

TextLayout LayoutText(std::u32string_view text, unsigned flags, int boxWidth,
                      const TextMetricsSource& metrics) {
  const bool singleLine = (flags & DT_SINGLELINE) != 0;
  // Wrapping needs DT_WORDBREAK without DT_SINGLELINE; DT_EDITCONTROL decides whether over-wide
  // words are broken.
  const bool wrap = !singleLine && (flags & DT_WORDBREAK) != 0;
  const LineBuilder builder(metrics, (flags & DT_EXPANDTABS) != 0);
  TextLayout layout;
  // Empty text gives no lines, while text that is only a line break gives two empty lines.
  if (text.empty()) return layout;
  auto paragraphs = SplitParagraphs(ApplyPrefixes(text, (flags & DT_NOPREFIX) == 0), singleLine);
  for (Paragraph& p : paragraphs) {
    ShapedParagraph shaped;
    const bool isShaped = PrepareShaped(p, metrics, shaped);
    // Marks where this paragraph's lines begin, so only they are rebuilt as shaped.
    const std::size_t firstLine = layout.Lines.size();
    if (wrap) {
      WrapParagraph(p, boxWidth, (flags & DT_EDITCONTROL) != 0, builder, layout.Lines);
    } else {
      TextLine line;
      Append(line, builder.Place(p.data(), p.data() + p.size(), 0));
      layout.Lines.push_back(std::move(line));
    }
    if (!isShaped) continue;
    const ShapedLineBuilder lines(shaped, p);
    for (std::size_t i = firstLine; i < layout.Lines.size(); ++i) lines.Build(layout.Lines[i]);
  }
  for (const TextLine& line : layout.Lines) layout.Width = std::max(layout.Width, line.Width);
  return layout;
}
