#include "platform/draw/surface_fixed.h"

#include <algorithm>
#include <cstring>

FixedSurface::FixedSurface(int width, int height, int dpi)
    : m_width(width), m_height(height), m_dpi(dpi) {}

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
  const int advance = std::max(1, EmOf(font) * k / 8);
  return advance + (font.weight >= FW_BOLD ? 1 : 0);
}

int FixedSurface::DeviceCaps(int index) const {
  return StandardDeviceCaps(index, m_width, m_height, m_dpi);
}

SIZE FixedSurface::TextExtent(const char* text, int count) {
  SIZE size;
  const LogFont& font = SelectedRequest();
  long long width = 0;  // wide enough for any count, saturated below
  for (int i = 0; i < count; ++i) width += AdvanceOf(font, static_cast<unsigned char>(text[i]));
  size.cx = static_cast<LONG>(std::min<long long>(width, INT32_MAX));
  const int em = EmOf(font);
  size.cy = em + em / 4;
  Record(CallKind::TextExtent, std::string(text, static_cast<size_t>(count)), RECT{}, 0);
  return size;
}

void FixedSurface::CharWidths(UINT first, UINT last, int* widths) {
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
  if (m_recording) m_calls.push_back(Call{CallKind::SelectFont, std::string(), RECT{}, request, 0});
}

void FixedSurface::Record(CallKind kind, std::string text, RECT rect, COLORREF colour) {
  if (!m_recording) return;
  m_calls.push_back(Call{kind, std::move(text), rect, SelectedRequest(), colour});
}

int FixedSurface::CountCalls(CallKind kind) const {
  return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                        [kind](const Call& call) { return call.kind == kind; }));
}
