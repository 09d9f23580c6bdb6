// Deterministic benchmark documents: the same words and styling written as
// our markup, as Pango markup, as Qt's HTML and as plain text, so that every
// engine lays out the same content. Depends on the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

enum class Shape {
  kParagraphs,    // a paragraph break about every 500 bytes
  kOneParagraph,  // no break at all
  kDense,         // paragraphs with a tag about every 18 bytes, links among the spans, as
                  // real markup has (some 45,000 runs per MB)
};

struct Document {
  std::string ours;   // <b>, <i>, <font color=#RRGGBB>, <font size=+1>, <a href=..>, <br>
  std::string pango;  // <b>, <i>, <span foreground=..>, <span size=..>, <span>, "\n"
  std::string qt;  // <b>, <i>, <span style="color:..">, <span style="font-size:..">, <span>, <br>
  std::string plain;  // the words alone, paragraphs ended by "\n"
};

// At least `bytes` bytes of our markup (a few more, to close the last tag),
// a tag about every 50 bytes (18 in the dense shape); the same seed always
// gives the same document.
Document Generate(std::size_t bytes, Shape shape, std::uint64_t seed = 20240601);

const char* ShapeName(Shape shape);

}  // namespace bench
