/*
 * Keeps the font, colours and clips that backends share and builds the default text measurements
 * on the backend's TextExtent. Font and clip changes reach the backend through hooks:
 * OnFontSelected runs before the new font is stored, OnClipChanged after the new clip is. The two
 * clips are stored apart and intersected with the device bounds on each ClipBox call, so either
 * can change without the other being set again.
 */
#include "platform/draw/surface.h"

#include <atomic>

#include "platform/core/code_page.h"
#include "platform/core/rect.h"
#include "platform/text/text_boundaries.h"

namespace {

// The atomic increment gives surfaces created on different threads distinct numbers. The first is
// 1, so 0 is never handed out before the counter wraps.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

Surface::Surface() : m_serial(NextSerial()) {
  // Set directly rather than through SelectFont, whose virtual hook cannot reach a backend still
  // under construction.
  m_font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  GetFontRequest(m_font, &m_request);
}

HFONT Surface::SelectFont(HFONT font) {
  LogFont request;
  if (!GetFontRequest(font, &request)) return nullptr;
  OnFontSelected(request);  // may throw: nothing is committed before it returns
  const HFONT previous = m_font;
  m_font = font;
  m_request = std::move(request);
  return previous;
}

void Surface::CharWidths(UINT first, UINT last, int* widths) {
  for (UINT byte = first; byte <= last; ++byte) {
    const char ch = static_cast<char>(byte);
    widths[byte - first] = TextExtent(&ch, 1).cx;
  }
}

bool Surface::ClusterAdvances(const char* text, int count, int* advances) {
  if (count <= 0) return true;
  if (!IsUtf8CodePage()) {
    int widths[256];
    CharWidths(0, 255, widths);
    // The cast matters where char is signed: byte 0xE9 would otherwise index at -23.
    for (int i = 0; i < count; ++i) advances[i] = widths[static_cast<unsigned char>(text[i])];
    return true;
  }
  std::vector<unsigned char> starts;
  text_boundaries::GraphemeStarts(text, count, starts);
  for (int i = 0; i < count;) {
    // Bytes that start no cluster get 0 while the cluster's end is sought: a three-byte cluster
    // followed by "a" gives {w, 0, 0, width of "a"}.
    int next = i + 1;
    while (next < count && !starts[static_cast<size_t>(next)]) advances[next++] = 0;
    advances[i] = TextExtent(text + i, next - i).cx;
    i = next;
  }
  return true;
}

bool Surface::ClusterAdvancesAndBreaks(const char* text, int count,
                                       const text_boundaries::AsciiLetters& letters, int* advances,
                                       std::vector<unsigned char>& starts,
                                       std::vector<unsigned char>& breaks) {
  const bool additive = ClusterAdvances(text, count, advances);
  text_boundaries::ClustersAndBreaks(text, count, letters, starts, breaks);
  return additive;
}

void Surface::DrawPixels(int, int, int, int, const std::uint32_t*) {}

COLORREF Surface::SetTextColor(COLORREF colour) {
  const COLORREF previous = m_textColour;
  // Drops the top byte, so 0xFF123456 is stored as 0x00123456.
  m_textColour = colour & 0x00FFFFFF;
  return previous;
}

int Surface::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  const int previous = m_bkMode;
  m_bkMode = mode;
  return previous;
}

int Surface::SelectClipRect(const RECT* clip) {
  // A null clip only lowers the flag; the old rectangle stays in m_clip but is no longer read.
  m_hasClip = clip != nullptr;
  if (clip) m_clip = *clip;
  OnClipChanged();
  const RECT box = ClipBox();
  return IsRectEmpty(&box) ? NULLREGION : SIMPLEREGION;
}

void Surface::SetDeviceClip(const RECT* clip) {
  m_hasDeviceClip = clip != nullptr;
  if (clip) m_deviceClip = *clip;
  OnClipChanged();
}

RECT Surface::ClipBox() const {
  RECT box = Bounds();
  if (m_hasDeviceClip) IntersectRect(&box, &box, &m_deviceClip);
  if (m_hasClip) IntersectRect(&box, &box, &m_clip);
  return box;
}

int StandardDeviceCaps(int index, int width, int height, int dpi) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dpi;
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    default:
      return 0;
  }
}

namespace text_format {

// Offsets count bytes of the result, not of the input: "&File && &Go" gives "File & Go" with
// offsets 0 and 7. A single '&' at the very end is dropped and records none.
std::string StripPrefixes(const char* text, int count, std::vector<int>* underlined) {
  std::string shown;
  shown.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (text[i] == '&') {
      if (i + 1 < count && text[i + 1] == '&') {
        shown += '&';
        // Steps over the second '&' so that it cannot begin another prefix: "&&&x" gives "&x" with
        // offset 1.
        ++i;
      } else if (underlined && i + 1 < count) {
        underlined->push_back(static_cast<int>(shown.size()));
      }
      continue;
    }
    shown += text[i];
  }
  return shown;
}

}  // namespace text_format
