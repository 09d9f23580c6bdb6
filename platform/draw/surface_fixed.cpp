/*
 * Measures text by arithmetic on the selected font request and appends calls to a list instead of
 * painting, so tests can compare exact numbers. EmOf turns the request's height into an em, and
 * AdvanceOf or ClusterAdvanceOf scales that em in eighths. The code page decides whether
 * ClusterAdvances works by bytes or by grapheme clusters. Record stamps an entry with the font
 * selected at that moment, so a font must be selected before the call it should affect.
 */
#include "platform/draw/surface_fixed.h"

#include <algorithm>
#include <cstring>

#include "platform/core/code_page.h"
#include "platform/core/utf8.h"
#include "platform/text/text_boundaries.h"

FixedSurface::FixedSurface(int width, int height, int dpi)
    : m_width(width), m_height(height), m_dpi(dpi) {}

// Works in long long because negating the lowest int, or multiplying a large height by 4, would
// overflow an int. A height of -13 gives 13, 20 gives 16, and 1 gives 0, which the clamp raises to
// 1.
int FixedSurface::EmOf(const LogFont& font) {
  long long em = 16;
  if (font.height < 0) em = -static_cast<long long>(font.height);
  if (font.height > 0) em = static_cast<long long>(font.height) * 4 / 5;
  return static_cast<int>(std::clamp<long long>(em, 1, 4096));
}

int FixedSurface::AdvanceOf(const LogFont& font, unsigned char byte) {
  static const char kNarrow[] = " il.,'!";
  static const char kWide[] = "mwMW";
  int k = 4;
  if (byte != 0 && std::memchr(kNarrow, byte, sizeof kNarrow - 1)) k = 2;
  if (byte != 0 && std::memchr(kWide, byte, sizeof kWide - 1)) k = 6;
  // With an em of 16, 'i' advances 4, 'x' 8 and 'W' 12. The lower bound matters for tiny fonts: an
  // em of 1 gives 1 * 4 / 8 = 0, raised to 1.
  const int advance = std::max(1, EmOf(font) * k / 8);
  return advance + (font.weight >= FW_BOLD ? 1 : 0);
}

bool FixedSurface::IsWide(char32_t code) {
  static const char32_t kRanges[][2] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  for (const auto& range : kRanges) {
    if (code >= range[0] && code <= range[1]) return true;
  }
  return false;
}

int FixedSurface::ClusterAdvanceOf(const LogFont& font, char32_t first) {
  if (first < 0x80) return AdvanceOf(font, static_cast<unsigned char>(first));
  // With an em of 16, U+3042 advances 16 and U+00E9 advances 8.
  const int advance = std::max(1, EmOf(font) * (IsWide(first) ? 8 : 4) / 8);
  return advance + (font.weight >= FW_BOLD ? 1 : 0);
}

bool FixedSurface::ClusterAdvances(const char* text, int count, int* advances) {
  const LogFont& font = SelectedRequest();
  if (!IsUtf8CodePage()) {
    for (int i = 0; i < count; ++i)
      advances[i] = AdvanceOf(font, static_cast<unsigned char>(text[i]));
    return true;
  }
  std::vector<unsigned char> starts;
  text_boundaries::GraphemeStarts(text, count, starts);
  // Only the first byte of a cluster carries its advance and the others get 0, so the array keeps
  // one entry per byte and its sum is the width.
  for (int i = 0; i < count; ++i) {
    advances[i] =
        starts[static_cast<size_t>(i)]
            ? ClusterAdvanceOf(font, utf8::Decode(text, static_cast<size_t>(count), i).code)
            : 0;
  }
  return true;
}

int FixedSurface::DeviceCaps(int index) const {
  return StandardDeviceCaps(index, m_width, m_height, m_dpi);
}

SIZE FixedSurface::TextExtent(const char* text, int count) {
  SIZE size;
  const LogFont& font = SelectedRequest();
  long long width = 0;  // wide enough for any count, saturated below
  // Pure ASCII text needs no cluster split or temporary array, so its bytes are summed directly.
  if (IsUtf8CodePage() && utf8::HasNonAscii(text, static_cast<size_t>(count))) {
    std::vector<int> advances(static_cast<size_t>(count));
    ClusterAdvances(text, count, advances.data());
    for (int advance : advances) width += advance;
  } else {
    for (int i = 0; i < count; ++i) width += AdvanceOf(font, static_cast<unsigned char>(text[i]));
  }
  size.cx = static_cast<LONG>(std::min<long long>(width, INT32_MAX));
  const int em = EmOf(font);
  size.cy = em + em / 4;
  Record(CallKind::TextExtent, std::string(text, static_cast<size_t>(count)), RECT{}, 0);
  return size;
}

void FixedSurface::CharWidths(UINT first, UINT last, int* widths) {
  // The last byte is included, so widths needs last - first + 1 entries.
  for (UINT byte = first; byte <= last; ++byte) {
    widths[byte - first] = AdvanceOf(SelectedRequest(), static_cast<unsigned char>(byte));
  }
}

TEXTMETRICA FixedSurface::TextMetrics() {
  const LogFont& font = SelectedRequest();
  const int em = EmOf(font);
  TEXTMETRICA metrics;
  metrics.tmAscent = em;
  metrics.tmDescent = em / 4;
  metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
  metrics.tmAveCharWidth = AdvanceOf(font, 'x');
  metrics.tmMaxCharWidth = AdvanceOf(font, 'W');
  metrics.tmWeight = font.weight;
  metrics.tmItalic = font.italic;
  metrics.tmUnderlined = font.underline;
  metrics.tmCharSet = font.charSet;
  Record(CallKind::TextMetrics, std::string(), RECT{}, 0);
  return metrics;
}

void FixedSurface::DrawText(const char* text, int count, const RECT& rect, UINT /*format*/) {
  Record(CallKind::DrawText, std::string(text, static_cast<size_t>(count)), rect, TextColor());
}

void FixedSurface::FillSolidRect(const RECT& rect, COLORREF colour) {
  Record(CallKind::FillSolidRect, std::string(), rect, colour);
}

void FixedSurface::OnFontSelected(const LogFont& request) {
  // Takes the font from the argument, whereas Record would read it from SelectedRequest().
  if (m_recording) m_calls.push_back(Call{CallKind::SelectFont, std::string(), RECT{}, request, 0});
}

void FixedSurface::Record(CallKind kind, std::string text, RECT rect, COLORREF colour) {
  // Entries made before recording was turned off stay until ClearCalls.
  if (!m_recording) return;
  m_calls.push_back(Call{kind, std::move(text), rect, SelectedRequest(), colour});
}

int FixedSurface::CountCalls(CallKind kind) const {
  return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                        [kind](const Call& call) { return call.kind == kind; }));
}
