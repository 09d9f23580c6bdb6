#include "engine/line_layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_state.h"
#include "platform/core/code_page.h"

namespace line_layout {

FontSession::~FontSession() {
  if (m_saved) m_dc->SelectObject(m_saved);
  delete m_current;
}

void FontSession::Use(CFont* font) {
  // Deleted however selecting ends: a context that fails to record the
  // selection may have made it already.
  const std::unique_ptr<CFont> previous(m_current);
  m_current = font;
  Select(font);
}

void FontSession::Borrow(CFont* font) {
  const std::unique_ptr<CFont> previous(m_current);
  m_current = nullptr;
  Select(font);
}

void FontSession::Select(CFont* font) {
  CFont* replaced = m_dc->SelectObject(font);
  if (!m_started) {
    m_started = true;
    m_saved = replaced;
  }
}

SIZE Measure(CDC* dc, const char* text, int count) {
  SIZE size;
  ::GetTextExtentPoint32A(dc->m_hAttribDC, text, count, &size);
  return size;
}

int Ascent(CDC* dc) {
  TEXTMETRICA metrics;
  ::GetTextMetricsA(dc->m_hAttribDC, &metrics);
  return metrics.tmAscent;
}

void PlacePiece(CDC* dc, const CTextRun& run, const SharedText& text, int ascent, LineState& line,
                CObArray& placed, CObArray* links) {
  const SIZE size = Measure(dc, text.Bytes(), text.GetLength());
  PlacePiece(run, text, 0, text.GetLength(), size, ascent, line, placed, links);
}

void EndLine(CDC* dc, CObArray& placed, const RECT& rect, LineState& line) {
  const int bottom = AlignBaseline(placed, line.lineAscent, line.lineStart);
  line.lineAscent = 0;
  line.lowest = std::max(
      line.lowest, NextLine(dc, placed, line.lineStart, line.y, line.lineId, bottom, line.pool));
  line.x = rect.left;
}

}  // namespace line_layout

// The layout below gives exactly the pieces of the procedure that measures
// every trial from its first byte and trims one word at a time, in one pass
// over each line: extents are the sums of the selected font's byte advances,
// so a trial's width is a running sum, and the trim steps can only end a
// trial at a break position (see BreakBefore), so the longest trial that
// fits is the last break position passed before the running sum reaches the
// right edge. UTF-8 text with other characters than ASCII goes the same way
// over grapheme clusters, whose advances add up just as bytes do, and the
// break positions of line_breaks.
namespace {

using namespace line_layout;

CTextRun* RunAt(const CObArray& array, int index) {
  return static_cast<CTextRun*>(array.GetAt(index));
}

// Surfaces saturate extents at the 32-bit limit; running sums do the same so
// that every comparison comes out as it would on a measured extent.
long long Saturated(long long width) { return std::min<long long>(width, INT32_MAX); }

// What layout reads of a font: the advances of its 256 bytes, its ascent
// and the height of its extents (ascent plus descent).
struct FontMetrics {
  int widths[256];
  int ascent = 0;
  int height = 0;
  bool rising = true;  // no advance is negative, so sums only grow

  int Of(char ch) const { return widths[static_cast<unsigned char>(ch)]; }
};

using SharedMetrics = std::shared_ptr<const FontMetrics>;

// Metrics that earlier layouts read, so that a layout of a few lines does
// not make and measure its fonts again. They depend on the device, its
// resolution, the code page and the style's font fields (SameFont), and are
// kept under all of these: the device by its serial, as a new surface may
// take a dead one's address. No font objects are kept, only what they
// measured, shared with the layouts that use them. The last few dozen
// fonts, in the order they were met.
class KnownMetrics {
 public:
  struct Device {
    std::uint64_t serial;
    int dpi;
    UINT codePage;
    bool operator==(const Device& other) const {
      return serial == other.serial && dpi == other.dpi && codePage == other.codePage;
    }
  };

  static Device Of(CDC* dc) {
    return Device{::GetDeviceSerial(dc->m_hAttribDC), dc->GetDeviceCaps(LOGPIXELSY), GetACP()};
  }

  // Null when none is known.
  SharedMetrics Find(const Device& device, const CTextStyle& style) const {
    for (const Known& known : m_known) {
      if (known.device == device && SameFont(known.style, style)) return known.metrics;
    }
    return nullptr;
  }

  // Over the one met longest ago once all places are taken.
  void Remember(const Device& device, const CTextStyle& style, SharedMetrics metrics) {
    Known known{device, style, std::move(metrics)};
    if (m_known.size() < kKept) {
      m_known.push_back(std::move(known));
    } else {
      m_known[m_next] = std::move(known);
      m_next = (m_next + 1) % kKept;
    }
  }

 private:
  struct Known {
    Device device;
    CTextStyle style;
    SharedMetrics metrics;
  };
  static constexpr size_t kKept = 64;
  std::vector<Known> m_known;
  size_t m_next = 0;  // the place taken next once all are
};

// Layouts run on the thread that draws; each thread keeps its own.
KnownMetrics& Known() {
  thread_local KnownMetrics known;
  return known;
}

// The fonts met so far in this layout and their selection in the context:
// a document uses a handful of fonts over thousands of runs, so each is
// found once. Kept in the order of their last use. Byte text is laid out
// from the metrics alone, so a font is made and goes into the context only
// when something is measured there (Select): a document that changes fonts
// at every other tag would otherwise pay a selection each time.
class FontCache {
 public:
  explicit FontCache(CDC* dc) : m_dc(dc), m_device(KnownMetrics::Of(dc)), m_session(dc) {}

  // The metrics of the font of a style object that For was given lately, or
  // null: runs of one style share its object, and text goes back and forth
  // between a few, so most changes of style find their font by the object's
  // address alone, without comparing styles. Most runs are in the style
  // the last of them was found for, or come back to it after a colour that
  // kept its font, so that one is looked at first.
  const FontMetrics* Recent(const SharedStyle& style) {
    if (&*style == m_last) return m_current->metrics.get();
    // Every place is compared, not one after another up to the one that
    // holds the object: which place that is is as good as random, and a
    // search stopping there mispredicted a branch at most changes of style.
    // An object is seen in one place at most.
    unsigned places = 0;
    for (size_t i = 0; i < kSeen; ++i) {
      places |= static_cast<unsigned>(m_seen[i].style.SameAs(style)) << i;
    }
    places &= (1u << m_seenCount) - 1;
    if (places == 0) return nullptr;
    m_current = m_seen[static_cast<size_t>(__builtin_ctz(places))].font;
    m_last = &*style;
    return m_current->metrics.get();
  }

  // The metrics of the style's font, measured (and so selected) when no
  // layout on this device has met it.
  const FontMetrics& For(const SharedStyle& style) {
    m_current = &Find(style);
    if (m_seenCount < kSeen) {
      m_seen[m_seenCount++] = Seen{style, m_current};
    } else {
      m_seen[m_nextSeen] = Seen{style, m_current};
      m_nextSeen = (m_nextSeen + 1) % kSeen;
    }
    m_last = &*style;
    return *m_current->metrics;
  }

  // Whether the style's font is the one For or Recent gave last.
  bool IsCurrent(const CTextStyle& style) const {
    return m_current && SameFont(*m_current->style, style);
  }

  // Selects the font that For or Recent gave last, made now if need be,
  // unless the context has it already.
  void Select() {
    if (!m_current || m_selected == m_current->metrics.get()) return;
    if (!m_current->font) m_current->font.reset(m_current->style->CreateFont(m_dc));
    SelectIn(*m_current);
  }

 private:
  // A font of this layout: the style it was first asked for (shared with
  // the runs, not copied), its metrics, and the font itself once it had to
  // be made.
  struct Font {
    SharedStyle style;
    SharedMetrics metrics;
    std::unique_ptr<CFont> font;
  };

  Font& Find(const SharedStyle& style) {
    // Newest first: text mostly goes back to a font it left a tag or two ago.
    // No font is kept twice, so the order decides only how soon it is found.
    const auto oldest = m_order.begin();
    const auto newest = oldest + m_count;
    for (auto known = newest; known != oldest;) {
      --known;
      if (!SameFont(*m_slots[*known].style, *style)) continue;
      std::rotate(known, known + 1, newest);
      return m_slots[newest[-1]];
    }
    Font font{style, Known().Find(m_device, *style), nullptr};
    if (!font.metrics) Measure(font);
    return Keep(std::move(font));
  }

  void Measure(Font& font) {
    auto metrics = std::make_shared<FontMetrics>();
    font.metrics = metrics;
    font.font.reset(font.style->CreateFont(m_dc));
    SelectIn(font);
    const bool read = ::GetCharWidth32A(m_dc->m_hAttribDC, 0, 255, metrics->widths);
    if (!read) std::fill_n(metrics->widths, 256, 0);
    TEXTMETRICA text;
    ::GetTextMetricsA(m_dc->m_hAttribDC, &text);
    metrics->ascent = text.tmAscent;
    metrics->height = text.tmHeight;
    metrics->rising =
        std::all_of(metrics->widths, metrics->widths + 256, [](int w) { return w >= 0; });
    if (read) Known().Remember(m_device, *font.style, font.metrics);
  }

  // Only a few are kept: a document with many fonts finds some again. The
  // one used longest ago makes room, unless the context has it selected;
  // the style objects seen lately may lead to it, so they are forgotten.
  // The new font comes measured: the one whose slot it takes may be
  // selected in the context until the new one is.
  Font& Keep(Font&& font) {
    if (m_count < kKept) {
      m_order[m_count] = static_cast<std::uint8_t>(m_count);
      ++m_count;
    } else {
      const size_t freed = m_slots[m_order.front()].metrics.get() == m_selected ? 1 : 0;
      std::rotate(m_order.begin() + freed, m_order.begin() + freed + 1, m_order.end());
      m_seen = {};
      m_seenCount = 0;
      m_nextSeen = 0;
    }
    Font& kept = m_slots[m_order[m_count - 1]];
    kept = std::move(font);
    return kept;
  }

  void SelectIn(const Font& font) {
    m_session.Borrow(font.font.get());
    m_selected = font.metrics.get();
  }

  // A style object and its font; the object is held, so that no other
  // style can take its address while it is remembered.
  struct Seen {
    SharedStyle style;
    Font* font;
  };

  static constexpr size_t kKept = 16;
  static constexpr size_t kSeen = 8;
  CDC* m_dc;
  const KnownMetrics::Device m_device;
  // In the layout's own memory, not one allocation per font per layout:
  // fonts stay in their slots, and only the order of use moves.
  std::array<Font, kKept> m_slots;
  // Slots of the first m_count fonts, used longest ago first; bytes, as
  // the layout's state stays small enough for the allocator's quick sizes.
  std::array<std::uint8_t, kKept> m_order;
  size_t m_count = 0;
  Font* m_current = nullptr;  // the font For or Recent gave last
  std::array<Seen, kSeen> m_seen;
  size_t m_seenCount = 0;
  size_t m_nextSeen = 0;  // the place taken next once all are
  // The style of the object For or Recent found m_current for last. Only
  // compared, never read: one of the seen places holds it, so no other
  // style can have its address.
  const CTextStyle* m_last = nullptr;
  // After the fonts, so that it ends first: the context gets its own font
  // back before the borrowed ones are deleted.
  FontSession m_session;
  const FontMetrics* m_selected = nullptr;  // those of the font selected in the context
};

// Trimming a trial one trailing word or one trailing non-letter at a time
// stops only where the two bytes around its end are not both letters, so
// the trials of "Hello, world" end in front of the marked bytes:
//
//   H e l l o ,   w o r l d
//   ^         ^ ^ ^
bool BreakBefore(const char* text, int begin, int q) {
  return q == begin || !(IsWordLetter(text[q - 1]) && IsWordLetter(text[q]));
}

// Text where every byte is a character: Windows-1252, and ASCII in UTF-8.
class ByteText {
 public:
  ByteText(const char* text, const FontMetrics& metrics) : m_text(text), m_metrics(metrics) {}
  const char* Bytes() const { return m_text; }
  int Advance(int q) const { return m_metrics.Of(m_text[q]); }
  bool Rising() const { return m_metrics.rising; }
  bool BreakBefore(int begin, int q) const { return ::BreakBefore(m_text, begin, q); }
  int NextCharacter(int q, int /*end*/) const { return q + 1; }
  // A piece's width is the sum of its advances, which the fitting has added up.
  LONG Width(CDC* /*dc*/, int /*begin*/, int /*end*/, long long summed) const {
    return static_cast<LONG>(Saturated(summed));
  }

 private:
  const char* m_text;
  const FontMetrics& m_metrics;
};

// UTF-8 text with other characters than ASCII: grapheme clusters, each with
// its advance at its first byte and 0 at the others, and the break
// positions of line_breaks. Tables cover the stretch [base, ...).
class ClusterText {
 public:
  ClusterText(const char* text, int base, const std::vector<int>& advances, bool additive,
              const line_breaks::Segmentation& segmentation)
      : m_text(text),
        m_base(base),
        m_advances(advances),
        m_additive(additive),
        m_segmentation(segmentation) {}
  const char* Bytes() const { return m_text; }
  int Advance(int q) const { return m_advances[Index(q)]; }
  bool BreakBefore(int begin, int q) const {
    return q == begin || m_segmentation.breakBefore[Index(q)];
  }
  int NextCharacter(int q, int end) const {
    ++q;
    while (q < end && !m_segmentation.clusterStart[Index(q)]) ++q;
    return q;
  }
  // The clusters of a run the surface shapes share the run's width, so a
  // piece cut from one is measured anew; where the surface shaped nothing,
  // a piece's extent is the sum of its advances (see Surface::ClusterAdvances).
  LONG Width(CDC* dc, int begin, int end, long long summed) const {
    if (m_additive) return static_cast<LONG>(Saturated(summed));
    return Measure(dc, m_text + begin, end - begin).cx;
  }

 private:
  size_t Index(int q) const { return static_cast<size_t>(q - m_base); }
  const char* m_text;
  int m_base;
  const std::vector<int>& m_advances;
  bool m_additive;
  const line_breaks::Segmentation& m_segmentation;
};

struct Fit {
  bool wrapped;     // the rest did not fit whole: the line ends after this piece
  int end;          // end of the candidate; equal to the start when nothing fits
  long long width;  // the sum of the candidate's advances
};

// The first position from q on whose advance takes the sum to `reach`, or
// end; `width` goes from the sum in front of q to the sum in front of it.
template <class Text>
int SumShortOf(const Text& text, int q, int end, long long reach, long long& width) {
  for (; q < end; ++q) {
    const long long wider = width + text.Advance(q);
    if (wider >= reach) break;
    width = wider;
  }
  return q;
}

// Byte text four bytes at a time while four of them stay short: where no
// advance is negative, no sum inside them can reach further than theirs.
int SumShortOf(const ByteText& text, int q, int end, long long reach, long long& width) {
  if (text.Rising()) {
    for (; end - q >= 4; q += 4) {
      const long long four = static_cast<long long>(text.Advance(q)) + text.Advance(q + 1) +
                             text.Advance(q + 2) + text.Advance(q + 3);
      if (width + four >= reach) break;
      width += four;
    }
  }
  return SumShortOf<ByteText>(text, q, end, reach, width);
}

// The whole rest if it ends strictly left of the right edge; else the longest
// trial that trimming reaches and that does. That is the last break position
// at or before the character whose advance reaches the edge, so the sum runs
// alone first, and only the word that reaches the edge is walked back.
template <class Text>
Fit FitCandidate(const Text& text, int begin, int end, long long space) {
  // A saturated sum reaches the space when the sum does, and a space past
  // the 32-bit range never: one comparison per byte instead of two.
  const long long reach = space > INT32_MAX ? LLONG_MAX : space;
  long long width = 0;  // of [begin, q)
  int q = SumShortOf(text, begin, end, reach, width);
  if (q == end) return Fit{false, end, width};
  // The trial's first byte is a break position, so this stops there at the latest.
  while (!text.BreakBefore(begin, q)) width -= text.Advance(--q);
  return Fit{true, q, width};
}

// A word alone on its line: the longest prefix ending at or before the right
// edge, and at least one character.
template <class Text>
Fit BreakBetweenCharacters(const Text& text, int begin, int end, long long space) {
  long long width = text.Advance(begin);
  int q = text.NextCharacter(begin, end);
  for (; q < end; q = text.NextCharacter(q, end)) {
    const long long wider = width + text.Advance(q);
    if (Saturated(wider) > space) break;
    width = wider;
  }
  return Fit{true, q, width};
}

// White space left over at a wrap is dropped; in UTF-8 only a blank that is
// a character of its own, not one that carries a mark.
template <class Text>
int SkipWhiteSpace(const Text& text, int begin, int end) {
  while (begin < end && IsWhiteSpace(text.Bytes()[begin]) &&
         text.NextCharacter(begin, end) == begin + 1) {
    ++begin;
  }
  return begin;
}

// The caller has found the current line within the limit; each next line
// is checked as it starts.
template <class Text>
void LayoutSegment(CDC* dc, const CTextRun& run, const Text& text, int begin, int end,
                   const RECT& rect, const FontMetrics& metrics, LineState& line, CObArray& placed,
                   CObArray* links) {
  while (begin < end) {
    const long long space = RightEdge(rect, line) - line.x;
    Fit fit = FitCandidate(text, begin, end, space);
    if (fit.end == begin && placed.GetSize() == line.lineStart) {
      const Fit alone = BreakBetweenCharacters(text, begin, end, space);
      fit.end = alone.end;
      fit.width = alone.width;
    }
    if (fit.end > begin) {
      const SIZE size{text.Width(dc, begin, fit.end, fit.width), metrics.height};
      PlacePiece(run, run.m_strText, begin, fit.end - begin, size, metrics.ascent, line, placed,
                 links);
      begin = fit.end;
    }
    // Mostly the whole rest fits: then it is placed and the segment done.
    if (!fit.wrapped) return;
    // The line has a piece by now, so ending it measures nothing in the
    // context, whose font may be another run's (see FontCache).
    EndLine(dc, placed, rect, line);
    begin = SkipWhiteSpace(text, begin, end);
    ++line.lineId;
    if (begin < end && PastLimit(line)) return;
  }
}

// The tables of the UTF-8 stretches, kept from one stretch to the next.
struct ClusterTables {
  std::vector<int> advances;
  line_breaks::Segmentation segmentation;
};

// `utf8`: whether the process's code page is UTF-8.
void LayoutStretch(CDC* dc, const CTextRun& run, const char* text, int begin, int end,
                   const RECT& rect, bool utf8, FontCache& fonts, const FontMetrics& metrics,
                   ClusterTables& tables, LineState& line, CObArray& placed, CObArray* links) {
  if (!line_breaks::NeedsClusters(utf8, text + begin, end - begin)) {
    LayoutSegment(dc, run, ByteText(text, metrics), begin, end, rect, metrics, line, placed, links);
    return;
  }
  fonts.Select();  // clusters are measured in the context
  const int size = end - begin;
  tables.advances.resize(static_cast<size_t>(size));  // every entry is written
  const bool additive = line_breaks::MeasureAndSegment(dc->m_hAttribDC, text + begin, size,
                                                       tables.advances.data(), tables.segmentation);
  LayoutSegment(dc, run, ClusterText(text, begin, tables.advances, additive, tables.segmentation),
                begin, end, rect, metrics, line, placed, links);
}

}  // namespace

void TrimLastWord(CString& candidate) {
  int length = candidate.GetLength();
  if (length == 0) return;
  if (!IsWordLetter(candidate[length - 1])) {
    candidate = candidate.Left(length - 1);
    return;
  }
  while (length > 0 && IsWordLetter(candidate[length - 1])) --length;
  candidate = candidate.Left(length);
}

int AlignBaseline(CObArray& placed, int lineAscent, int first) {
  int bottom = INT32_MIN;
  for (int i = first; i < placed.GetSize(); ++i) {
    CTextRun* piece = RunAt(placed, i);
    if (piece->m_nAscent != lineAscent) {
      OffsetRect(&piece->m_rect, 0, lineAscent - piece->m_nAscent);
    }
    bottom = std::max<int>(bottom, piece->m_rect.bottom);
  }
  return bottom;
}

int NextLine(CDC* dc, CObArray& placed, int& lineStart, int& y, int lineId, int bottom,
             RunPool* pool) {
  if (lineStart == placed.GetSize()) {
    const SIZE size = Measure(dc, " ", 1);
    CTextRun* placeholder = AppendRun(pool, placed, CTextRun(), SharedText(" "), 0, 1);
    placeholder->m_rect = RECT{0, y, size.cx, Add(y, size.cy)};
    placeholder->m_nLine = lineId;
    bottom = placeholder->m_rect.bottom;
    y = Add(bottom, 1);
  } else {
    y = Add(std::max(y, bottom), 1);
  }
  lineStart = placed.GetSize();
  return bottom;
}

struct LineLayout::State {
  State(CDC* context, CObArray& pieces, const RECT& area, CObArray* linkPieces, RunPool* pool)
      : dc(context),
        placed(pieces),
        rect(area),
        utf8(IsUtf8CodePage()),
        links(linkPieces),
        fonts(context),
        line{area.left, area.top} {
    line.pool = pool;
  }

  // Another font only when the style's font differs from the current one.
  // Runs of one style share one style object, and text goes back and forth
  // between a few, so mostly the object alone finds the font (Recent),
  // without comparing styles. A style that only a colour tells from the
  // current font's keeps that font without taking the place of another
  // object.
  void UseFontOf(const SharedStyle& style) {
    const FontMetrics* recent = fonts.Recent(style);
    if (recent) {
      font = recent;
    } else if (!fonts.IsCurrent(*style)) {
      font = &fonts.For(style);
    }
  }

  CDC* dc;
  CObArray& placed;
  const RECT rect;
  // The code page is read once, as the fonts' metrics are kept under the
  // one the layout starts in (see KnownMetrics).
  const bool utf8;
  CObArray* links;
  FontCache fonts;
  LineState line;
  ClusterTables tables;
  const FontMetrics* font = nullptr;  // of the current run's font
};

LineLayout::LineLayout(CDC* dc, CObArray& placed, const RECT& rect, CObArray* links, RunPool* pool)
    : m_state(std::make_unique<State>(dc, placed, rect, links, pool)) {}

LineLayout::~LineLayout() = default;

constexpr std::string_view kBreakMarker = "\r\n";

namespace {

// The end of the stretch of `text` from `begin` on: the next break marker,
// if the caller lets the text hold one, else the text's end.
int StretchEnd(const SharedText& text, int begin, bool mayBreak, bool& broken) {
  // In place and of a known length: SharedText::Find would measure the marker each time.
  const size_t marker = mayBreak ? text.View().find(kBreakMarker, static_cast<size_t>(begin))
                                 : std::string_view::npos;
  broken = marker != std::string_view::npos;
  return broken ? static_cast<int>(marker) : text.GetLength();
}

}  // namespace

// Each stretch of a run's text between break markers is laid out in the
// run's style, as if the run had been cut there; the stretch behind the last
// marker only when it is not empty. The limit is checked as each line starts.
void LineLayout::Add(const CTextRun& run, bool mayBreak) {
  State& s = *m_state;
  if (PastLimit(s.line)) return;
  const SharedText& text = run.m_strText;
  int begin = 0;
  bool broken;
  int end = StretchEnd(text, begin, mayBreak, broken);
  for (;;) {
    s.UseFontOf(run.m_style);
    LayoutStretch(s.dc, run, text.Bytes(), begin, end, s.rect, s.utf8, s.fonts, *s.font, s.tables,
                  s.line, s.placed, s.links);
    if (!broken) return;
    // An empty line's placeholder is measured in the context.
    if (s.placed.GetSize() == s.line.lineStart) s.fonts.Select();
    EndLine(s.dc, s.placed, s.rect, s.line);
    ++s.line.lineId;
    begin = end + static_cast<int>(kBreakMarker.size());
    end = StretchEnd(text, begin, mayBreak, broken);
    if (!broken && begin == end) return;
    if (PastLimit(s.line)) return;
  }
}

void LineLayout::LimitLines(int count, int lastLineRoom) {
  m_state->line.lineLimit = count;
  m_state->line.lastLineRoom = lastLineRoom;
}

bool LineLayout::Overflowed() const { return m_state->line.overflowed; }

int LineLayout::CurrentLine() const { return m_state->line.lineId; }

void LineLayout::Finish() {
  LineState& line = m_state->line;
  line.lowest =
      std::max(line.lowest, AlignBaseline(m_state->placed, line.lineAscent, line.lineStart));
}

int LineLayout::LowestBottom() const { return m_state->line.lowest; }

void LayoutLines(CDC* dc, CObArray& runs, CObArray& placed, const RECT& rect, CObArray* links) {
  LineLayout layout(dc, placed, rect, links);
  for (int i = 0; i < runs.GetSize(); ++i) layout.Add(*RunAt(runs, i));
  layout.Finish();
}
