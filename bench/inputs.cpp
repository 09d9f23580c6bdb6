/*
 * Builds pseudo-random styled text in four notations at once, which differ in their tags only.
 * Generate draws words and span kinds from Random and sends them through Writer, which appends to
 * the four strings of one Document. Size, tag spacing and paragraph length are measured on the
 * ours string alone, and the other forms follow. An added or moved random draw changes the
 * document that a seed gives.
 */
#include "bench/inputs.h"

#include <cstdio>

namespace bench {
namespace {

constexpr std::size_t kTagEvery = 50;
constexpr std::size_t kDenseTagEvery = 18;
constexpr std::size_t kParagraphEvery = 500;

// SplitMix64: fixed output on every platform and standard library, unlike
// the distributions of <random>.
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included: Between(2, 10) takes the remainder by 9, which is 0 to 8, and adds 2.
  // With high = low - 1 the divisor would be zero.
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }

 private:
  std::uint64_t m_state;
};

// The order counts, as Generate casts a drawn number to this type: 1 to 4 give kBold to kSize, and
// 5, drawn for the dense shape alone, gives kLink.
enum class Span { kNone, kBold, kItalic, kColour, kSize, kLink };

class Writer {
 public:
  explicit Writer(Document& doc) : m_doc(doc) {}

  // Nothing is escaped, so the text must hold no markup characters; Generate passes only blanks
  // and words of a to z.
  void Text(const std::string& text) {
    m_doc.ours += text;
    m_doc.pango += text;
    m_doc.qt += text;
    m_doc.plain += text;
  }

  void Open(Span span, unsigned colour) {
    // Room for '#', six digits and the NUL; the mask keeps %06X from writing more than six.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", colour & 0xFFFFFFu);
    switch (span) {
      case Span::kBold:
        Tags("<b>", "<b>", "<b>");
        break;
      case Span::kItalic:
        Tags("<i>", "<i>", "<i>");
        break;
      case Span::kColour:
        Tags(std::string("<font color=") + hex + ">",
             std::string("<span foreground=\"") + hex + "\">",
             std::string("<span style=\"color:") + hex + "\">");
        break;
      case Span::kSize:
        // Ours: size 3 + 1 = 4, 1.125 x 10 pt = 11.25 pt; Pango counts 1/1024 pt.
        Tags("<font size=+1>", "<span size=\"11520\">", "<span style=\"font-size:11.25pt\">");
        break;
      case Span::kLink:
        // A link changes no style of ours; the peers get a span that changes none either.
        Tags(std::string("<a href=\"https://example.com/") + (hex + 1) + "\">", "<span>", "<span>");
        break;
      case Span::kNone:
        break;
    }
  }

  void Close(Span span) {
    switch (span) {
      case Span::kBold:
        Tags("</b>", "</b>", "</b>");
        break;
      case Span::kItalic:
        Tags("</i>", "</i>", "</i>");
        break;
      case Span::kColour:
      case Span::kSize:
        Tags("</font>", "</span>", "</span>");
        break;
      case Span::kLink:
        Tags("</a>", "</span>", "</span>");
        break;
      case Span::kNone:
        break;
    }
  }

  void ParagraphBreak() {
    Tags("<br>", "\n", "<br>");
    m_doc.plain += '\n';
  }

 private:
  // Leaves the plain form alone, which is why ParagraphBreak adds the newline there itself.
  void Tags(const std::string& ours, const std::string& pango, const std::string& qt) {
    m_doc.ours += ours;
    m_doc.pango += pango;
    m_doc.qt += qt;
  }

  Document& m_doc;
};

std::string Word(Random& random) {
  std::string word(static_cast<std::size_t>(random.Between(2, 10)), 'a');
  for (char& ch : word) ch = static_cast<char>('a' + random.Between(0, 25));
  return word;
}

}  // namespace

Document Generate(std::size_t bytes, Shape shape, std::uint64_t seed) {
  Document doc;
  for (std::string* s : {&doc.ours, &doc.pango, &doc.qt, &doc.plain}) s->reserve(bytes * 3 / 2);
  Writer out(doc);
  Random random(seed);
  Span open = Span::kNone;
  Span pending = Span::kNone;  // opened in front of the next word, after its blank
  unsigned pendingColour = 0;
  std::size_t tagAt = 0;        // where the last tag began in doc.ours
  std::size_t paragraphAt = 0;  // where the current paragraph began
  bool paragraphStart = true;
  const bool dense = shape == Shape::kDense;
  const std::size_t tagEvery = dense ? kDenseTagEvery : kTagEvery;
  const int kinds = dense ? 5 : 4;  // the dense shape has links too

  while (doc.ours.size() < bytes) {
    if (!paragraphStart) out.Text(" ");
    if (pending != Span::kNone) {
      tagAt = doc.ours.size();
      out.Open(pending, pendingColour);
      open = pending;
      pending = Span::kNone;
    }
    out.Text(Word(random));
    paragraphStart = false;

    if (shape != Shape::kOneParagraph && doc.ours.size() - paragraphAt >= kParagraphEvery) {
      // Spans end with their paragraph so that no format has to carry one across.
      out.Close(open);
      open = Span::kNone;
      tagAt = doc.ours.size();
      out.ParagraphBreak();
      paragraphAt = doc.ours.size();
      paragraphStart = true;
    } else if (doc.ours.size() - tagAt >= tagEvery) {
      // A colour tag of ours is 20 bytes long, so at the dense spacing of 18 such a span closes
      // right after its first word.
      if (open != Span::kNone) {
        tagAt = doc.ours.size();
        out.Close(open);
        open = Span::kNone;
      } else {
        // Only noted here, because the blank before the next word has to precede the tag. If the
        // loop ends first, the span is dropped and the last Close does nothing.
        pending = static_cast<Span>(random.Between(1, kinds));
        pendingColour = static_cast<unsigned>(random.Next() & 0xFFFFFF);
      }
    }
  }
  out.Close(open);
  return doc;
}

// The memory benchmark compares its shape argument with these names, so renaming one changes what
// it accepts.
const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kParagraphs:
      return "paragraphs";
    case Shape::kOneParagraph:
      return "one-paragraph";
    case Shape::kDense:
      return "dense";
  }
  return "?";
}

}  // namespace bench
