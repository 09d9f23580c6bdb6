// Text laid out in a realised cairo font: the advance of every cluster and
// the glyphs that draw it. Measuring and drawing both come from here, so
// what is measured is exactly what is drawn. Depends on the fonts
// (cairo_fonts.h) and HarfBuzz, never on a surface or target.
//
// Every byte is a character in Windows-1252 and in ASCII text: glyphs and
// advances come from the font's byte tables. In UTF-8, each grapheme cluster
// of other characters takes the first of the style's fonts that has it
// (cairo_fonts' fallbacks); a cluster of one character that needs no shaping
// is its glyph's cached advance, and consecutive clusters that need shaping
// (text_scripts::NeedsShaping, or more than one character) in one font are
// shaped together by HarfBuzz, right to left in a right-to-left script.
#pragma once

#include <vector>

#include "platform/draw/cairo_fonts.h"
#include "platform/text/text_boundaries.h"

namespace cairo_text {

struct Glyph {
  int slot;  // of the font (cairo_fonts::ScaledFont)
  unsigned long id;
  double x;  // from the text's left end
  double y;  // from the baseline, down
  double advance;
};

struct Layout {
  // Per byte, as Surface::ClusterAdvances gives them: a cluster's advance at
  // its first byte, 0 at the others.
  std::vector<int> advances;
  std::vector<unsigned char> boxes;  // per byte: 1 where a cluster drawn as the box begins
  std::vector<Glyph> glyphs;         // left to right; only when placed
  long long width = 0;               // the sum of the advances
  bool shaped = false;               // some clusters share a run's width (HarfBuzz shaped it)
};

enum class Glyphs { Skip, Place };

// Lays out text[0..count) in the font, in the process's code page.
void LayOut(cairo_fonts::Font& font, const char* text, int count, Glyphs glyphs, Layout& out);

// The advances of text[0..count) as LayOut gives them, into
// advances[0..count); `scratch` holds a layout where one is needed. True
// when they add up to the text's width (the layout's `shaped` is false).
bool Measure(cairo_fonts::Font& font, const char* text, int count, Layout& scratch, int* advances);

// Measure, and the clusters and breaks of text_boundaries::ClustersAndBreaks
// in UTF-8: text of characters placed by itself and settled without ICU's
// iterators is measured and segmented in one walk over its characters.
bool MeasureAndSegment(cairo_fonts::Font& font, const char* text, int count,
                       const text_boundaries::AsciiLetters& letters, Layout& scratch, int* advances,
                       std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks);

}  // namespace cairo_text
