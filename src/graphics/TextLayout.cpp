#include "graphics/TextLayout.h"

#include <algorithm>

namespace {

struct Marked {
  char32_t Char;
  bool Underlined;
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
  if (i < p.size() && BreaksAlone(p[i].Char)) return i + 1;
  while (i < p.size() && !IsBlank(p[i].Char) && !BreaksAlone(p[i].Char)) ++i;
  return i;
}

std::vector<Marked> ApplyPrefixes(std::u32string_view text, bool prefixes) {
  std::vector<Marked> result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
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
      TextCell cell{m->Char, x, 0, m->Underlined, true};
      if (m->Char == U'\t') {
        cell.Visible = false;
        cell.Advance = TabAdvance(x);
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
    return (x / stop + 1) * stop - x;
  }

  const TextMetricsSource& Metrics_;
  bool ExpandTabs_;
};

int EndOf(const std::vector<TextCell>& cells, int start) {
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
    if (fit == 0 && line.Cells.empty()) fit = 1;
    if (fit == cells.size()) return Append(line, std::move(cells));
    cells.resize(fit);
    Append(line, std::move(cells));
    begin += fit;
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
    const bool tooWide = EndOf(word, 0) > boxWidth;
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
    if (breakWords && isWord && tooWide) {
      AppendBrokenWord(line, base + wordStart, base + i, boxWidth, builder, lines);
    } else {
      Append(line, std::move(word));
    }
    lineHasWord = lineHasWord || isWord;
  }
  lines.push_back(std::move(line));
}

}  // namespace

TextLayout LayoutText(std::u32string_view text, unsigned flags, int boxWidth,
                      const TextMetricsSource& metrics) {
  const bool singleLine = (flags & DT_SINGLELINE) != 0;
  const bool wrap = !singleLine && (flags & DT_WORDBREAK) != 0;
  const LineBuilder builder(metrics, (flags & DT_EXPANDTABS) != 0);
  TextLayout layout;
  if (text.empty()) return layout;
  const auto paragraphs =
      SplitParagraphs(ApplyPrefixes(text, (flags & DT_NOPREFIX) == 0), singleLine);
  for (const Paragraph& p : paragraphs) {
    if (wrap) {
      WrapParagraph(p, boxWidth, (flags & DT_EDITCONTROL) != 0, builder, layout.Lines);
      continue;
    }
    TextLine line;
    Append(line, builder.Place(p.data(), p.data() + p.size(), 0));
    layout.Lines.push_back(std::move(line));
  }
  for (const TextLine& line : layout.Lines) layout.Width = std::max(layout.Width, line.Width);
  return layout;
}
