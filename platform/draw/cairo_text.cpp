// Layout of text in a realised cairo font: byte tables, cached glyphs of
// characters, HarfBuzz for the runs that need shaping. Must not depend on a
// surface, target or drawing call.
#include "platform/draw/cairo_text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/text/lone_segments.h"
#include "platform/text/text_boundaries.h"

namespace cairo_text {
namespace {

using cairo_fonts::Font;

// One grapheme cluster and how it draws: a glyph of a slot at an advance,
// the box, or shaped with its neighbours of the same slot.
struct Cluster {
  int begin;
  int end;
  int slot;
  unsigned long glyph;
  int advance;
  bool box;
  bool shaped;
};

void PlaceGlyph(const Cluster& cluster, long long x, Glyphs glyphs, Layout& out) {
  out.advances[static_cast<size_t>(cluster.begin)] = cluster.advance;
  if (cluster.box) out.boxes[static_cast<size_t>(cluster.begin)] = 1;
  if (glyphs == Glyphs::Place && !cluster.box && cluster.glyph != 0) {
    out.glyphs.push_back(Glyph{cluster.slot, cluster.glyph, static_cast<double>(x), 0,
                               static_cast<double>(cluster.advance)});
  }
}

// Every byte one character, from the byte tables.
void LayOutBytes(const Font& font, const char* text, int count, Glyphs glyphs, Layout& out) {
  long long x = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    PlaceGlyph(Cluster{i, i + 1, 0, font.glyph[byte], font.advance[byte], font.box[byte], false}, x,
               glyphs, out);
    x += font.advance[byte];
  }
  out.width = x;
}

std::u32string CodePoints(const char* text, int begin, int end) {
  std::u32string codes;
  for (int i = begin; i < end;) {
    const utf8::Decoded next = utf8::Decode(text, static_cast<size_t>(end), static_cast<size_t>(i));
    codes += next.code;
    i += next.length;
  }
  return codes;
}

// A cluster that begins with an ASCII character, drawn as that byte's glyph.
Cluster ByteCluster(const Font& font, unsigned char byte, int begin, int end) {
  return Cluster{begin, end, 0, font.glyph[byte], font.advance[byte], font.box[byte], false};
}

// A cluster that begins with another character, drawn as its glyph, shaped
// when the character needs it and has a glyph.
Cluster CharacterCluster(const cairo_fonts::CharGlyph& glyph, int begin, int end) {
  return Cluster{
      begin, end, glyph.slot, glyph.glyph, glyph.advance, glyph.box, glyph.shaped && !glyph.box};
}

// A cluster of one character draws as that character's glyph unless it
// needs shaping; one of several characters is shaped, in a font that has
// them all.
Cluster Plan(Font& font, const char* text, int begin, int end) {
  const unsigned char byte = static_cast<unsigned char>(text[begin]);
  Cluster cluster = ByteCluster(font, byte, begin, end);
  int length = 1;
  if (!utf8::IsAscii(byte)) {
    const utf8::Decoded first =
        utf8::Decode(text, static_cast<size_t>(end), static_cast<size_t>(begin));
    cluster = CharacterCluster(cairo_fonts::GlyphOf(font, first.code), begin, end);
    length = first.length;
  }
  if (cluster.box || begin + length == end) return cluster;
  const int slot = cairo_fonts::ClusterSlot(font, CodePoints(text, begin, end));
  if (slot < 0) return cluster;                 // no font has it all: its first character alone
  if (slot != cluster.slot) cluster.glyph = 0;  // that glyph is another font's
  cluster.slot = slot;
  cluster.shaped = true;
  return cluster;
}

struct BufferDestroyer {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

hb_buffer_t* Buffer() {
  thread_local std::unique_ptr<hb_buffer_t, BufferDestroyer> buffer(hb_buffer_create());
  hb_buffer_clear_contents(buffer.get());
  return buffer.get();
}

long long RoundPixels(long long units) {  // 64 per pixel
  return static_cast<long long>(std::floor((static_cast<double>(units) + 32) / 64));
}

// Shapes clusters[first..last) (one slot) as one run from x, and moves x to
// its end. Each cluster's advance is the sum of its glyphs' advances,
// rounded so that the clusters add up to the run's rounded width; glyphs
// keep their exact positions. False when the slot's font cannot be shaped
// with.
bool Shape(Font& font, const char* text, const std::vector<Cluster>& clusters, size_t first,
           size_t last, Glyphs glyphs, long long& x, Layout& out) {
  const int slot = clusters[first].slot;
  hb_font_t* shaping = cairo_fonts::ShapingFont(font, slot);
  if (!shaping) return false;
  const int begin = clusters[first].begin;
  const int size = clusters[last - 1].end - begin;
  hb_buffer_t* buffer = Buffer();
  hb_buffer_add_utf8(buffer, text + begin, size, 0, size);
  hb_buffer_guess_segment_properties(buffer);  // a right-to-left script is shaped so
  hb_shape(shaping, buffer, nullptr, 0);
  unsigned int count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);

  thread_local std::vector<long long> units;
  units.assign(last - first, 0);
  auto byBegin = [](int offset, const Cluster& cluster) { return offset < cluster.begin; };
  for (unsigned int g = 0; g < count; ++g) {
    const int offset = begin + static_cast<int>(infos[g].cluster);
    auto it = std::upper_bound(clusters.begin() + first, clusters.begin() + last, offset, byBegin);
    units[static_cast<size_t>(it - clusters.begin()) - 1 - first] += positions[g].x_advance;
  }
  long long sum = 0;
  long long placed = 0;
  for (size_t k = first; k < last; ++k) {
    sum += units[k - first];
    const long long rounded = std::max(placed, RoundPixels(sum));
    out.advances[static_cast<size_t>(clusters[k].begin)] =
        static_cast<int>(std::min<long long>(rounded - placed, INT32_MAX));
    placed = rounded;
  }
  if (glyphs == Glyphs::Place) {
    long long pen = 0;
    for (unsigned int g = 0; g < count; ++g) {
      out.glyphs.push_back(Glyph{slot, infos[g].codepoint,
                                 static_cast<double>(x) + (pen + positions[g].x_offset) / 64.0,
                                 -positions[g].y_offset / 64.0, positions[g].x_advance / 64.0});
      pen += positions[g].x_advance;
    }
  }
  x += placed;
  out.shaped = true;
  return true;
}

// Text of ASCII and lone characters (text_boundaries::IsLone), in valid
// UTF-8 without CR LF, is one cluster per character, as GraphemeStarts
// would find; while none needs shaping each is placed alone, as Plan and
// LayOutClusters place it. False, with `out` to be laid out anew, at the
// first character that does not go so.
bool LayOutCharacters(Font& font, const char* text, int count, Glyphs glyphs, Layout& out) {
  long long x = 0;
  for (int i = 0; i < count;) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    Cluster cluster;
    if (utf8::IsAscii(byte)) {
      if (byte == '\r' && i + 1 < count && text[i + 1] == '\n') return false;
      cluster = ByteCluster(font, byte, i, i + 1);
    } else {
      const utf8::Decoded next =
          utf8::Decode(text, static_cast<size_t>(count), static_cast<size_t>(i));
      if (!next.valid) return false;
      if (glyphs == Glyphs::Skip) {  // measuring: the small table, as CharacterCluster would give
        const cairo_fonts::CharMeasure& measure = cairo_fonts::MeasureOf(font, next.code);
        if (!measure.alone) return false;
        cluster = Cluster{i, i + next.length, 0, 0, measure.advance, measure.box, false};
      } else {
        const cairo_fonts::CharGlyph& glyph = cairo_fonts::GlyphOf(font, next.code);
        if (!glyph.lone) return false;
        cluster = CharacterCluster(glyph, i, i + next.length);
        if (cluster.shaped) return false;
      }
    }
    PlaceGlyph(cluster, x, glyphs, out);
    x += cluster.advance;
    i = cluster.end;
  }
  out.width = x;
  return true;
}

// The advances of LayOutCharacters measuring, written straight into the
// caller's per-byte table (0 at a character's other bytes): no layout to
// clear and copy. Each part declines what LayOutCharacters would, leaving
// `advances` to be written anew. Also the visitor of the lone segmentation
// pass, which then measures as it segments.
class CharacterMeasures {
 public:
  CharacterMeasures(Font& font, const char* text, int* advances)
      : m_font(font), m_text(text), m_advances(advances) {}

  // The ASCII stretch text[begin..end): false at CR LF.
  bool Ascii(int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const unsigned char byte = static_cast<unsigned char>(m_text[i]);
      if (byte == '\r' && i + 1 < end && m_text[i + 1] == '\n') return false;
      m_advances[i] = m_font.advance[byte];
    }
    return true;
  }

  // The character decoded at `at`: its traits for segmentation (lone, as a
  // character placed by itself is), 0 when it is ill-formed or not placed
  // by itself.
  unsigned char Character(int at, const utf8::Decoded& next) {
    if (!next.valid) return 0;
    const cairo_fonts::CharMeasure& measure = cairo_fonts::MeasureOf(m_font, next.code);
    if (!measure.alone) return 0;
    m_advances[at] = measure.advance;
    text_boundaries::lone::ClearContinuation(m_advances, at, next.length);
    return text_boundaries::lone::TraitsOf(next.code);
  }

 private:
  Font& m_font;
  const char* m_text;
  int* m_advances;
};

// True when every character is measured.
bool MeasureCharacters(Font& font, const char* text, int count, int* advances) {
  CharacterMeasures measures(font, text, advances);
  for (int i = 0; i < count;) {
    if (utf8::IsAscii(static_cast<unsigned char>(text[i]))) {
      int end = i + 1;
      while (end < count && utf8::IsAscii(static_cast<unsigned char>(text[end]))) ++end;
      if (!measures.Ascii(i, end)) return false;
      i = end;
      continue;
    }
    const utf8::Decoded next =
        utf8::Decode(text, static_cast<size_t>(count), static_cast<size_t>(i));
    if (!measures.Character(i, next)) return false;
    i += next.length;
  }
  return true;
}

// UTF-8 with characters other than ASCII.
void LayOutClusters(Font& font, const char* text, int count, Glyphs glyphs, Layout& out) {
  thread_local std::vector<unsigned char> starts;
  thread_local std::vector<Cluster> clusters;
  text_boundaries::GraphemeStarts(text, count, starts);
  clusters.clear();
  for (int begin = 0; begin < count;) {
    int end = begin + 1;
    while (end < count && !starts[static_cast<size_t>(end)]) ++end;
    clusters.push_back(Plan(font, text, begin, end));
    begin = end;
  }
  long long x = 0;
  for (size_t first = 0; first < clusters.size();) {
    size_t last = first + 1;
    const Cluster& head = clusters[first];
    while (head.shaped && last < clusters.size() && clusters[last].shaped &&
           clusters[last].slot == head.slot) {
      ++last;
    }
    if (!head.shaped || !Shape(font, text, clusters, first, last, glyphs, x, out)) {
      for (size_t k = first; k < last; ++k) {
        PlaceGlyph(clusters[k], x, glyphs, out);
        x += clusters[k].advance;
      }
    }
    first = last;
  }
  out.width = x;
}

void Clear(size_t size, Layout& out) {
  out.advances.assign(size, 0);
  out.boxes.assign(size, 0);
  out.glyphs.clear();
  out.width = 0;
  out.shaped = false;
}

size_t Size(int count) { return static_cast<size_t>(std::max(count, 0)); }

bool HasClusters(const char* text, int count) {
  return IsUtf8CodePage() && utf8::HasNonAscii(text, Size(count));
}

// Every byte a character from the byte tables, else through the cluster tables.
void LayOutGenerally(Font& font, const char* text, int count, Glyphs glyphs, Layout& out) {
  Clear(Size(count), out);
  if (HasClusters(text, count)) {
    LayOutClusters(font, text, count, glyphs, out);
  } else {
    LayOutBytes(font, text, count, glyphs, out);
  }
}

}  // namespace

void LayOut(Font& font, const char* text, int count, Glyphs glyphs, Layout& out) {
  if (HasClusters(text, count)) {
    Clear(Size(count), out);
    if (LayOutCharacters(font, text, count, glyphs, out)) return;
  }
  LayOutGenerally(font, text, count, glyphs, out);
}

bool Measure(Font& font, const char* text, int count, Layout& scratch, int* advances) {
  if (count <= 0) return true;
  // ASCII text the character path measures as the byte path does.
  if (IsUtf8CodePage() && MeasureCharacters(font, text, count, advances)) return true;
  // Where it declines, the character path of LayOut would decline at the
  // same character: straight to the general layout.
  LayOutGenerally(font, text, count, Glyphs::Skip, scratch);
  std::copy(scratch.advances.begin(), scratch.advances.end(), advances);
  return !scratch.shaped;
}

bool MeasureAndSegment(Font& font, const char* text, int count,
                       const text_boundaries::AsciiLetters& letters, Layout& scratch, int* advances,
                       std::vector<unsigned char>& starts, std::vector<unsigned char>& breaks) {
  if (IsUtf8CodePage()) {
    CharacterMeasures measures(font, text, advances);
    if (text_boundaries::lone::Segment(text, count, letters, starts, breaks, measures)) return true;
  }
  text_boundaries::ClustersAndBreaks(text, count, letters, starts, breaks);
  return Measure(font, text, count, scratch, advances);
}

}  // namespace cairo_text
