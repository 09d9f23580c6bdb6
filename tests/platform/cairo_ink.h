// Helpers of the cairo surface's pixel tests: a scoped font handle, the ink
// of an area (pixels that are not white) with its bounding box, whole images
// compared pixel by pixel, and drawing one line transparently.
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/draw/gdi.h"
#include "platform/draw/surface_cairo.h"

inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// A font handle for the length of a scope.
class ScopedFont {
 public:
  ScopedFont(const char* face, int height, int weight = FW_NORMAL, bool italic = false,
             bool underline = false, bool strikeOut = false)
      : m_font(CreateFontA(height, 0, 0, 0, weight, italic, underline, strikeOut, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face)) {}
  ~ScopedFont() { DeleteObject(m_font); }
  operator HFONT() const { return m_font; }  // NOLINT

 private:
  HFONT m_font;
};

// Pixels that are not white, with their bounding box.
struct Ink {
  int count = 0;
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

inline Ink InkIn(const CairoSurface& surface, const RECT& area) {
  Ink ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (surface.PixelAt(x, y) == kWhite) continue;
      ++ink.count;
      ink.box.left = std::min<LONG>(ink.box.left, x);
      ink.box.top = std::min<LONG>(ink.box.top, y);
      ink.box.right = std::max<LONG>(ink.box.right, x + 1);
      ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
    }
  }
  return ink;
}

inline Ink AllInk(const CairoSurface& surface) {
  return InkIn(surface, RECT{0, 0, surface.Width(), surface.Height()});
}

inline std::vector<COLORREF> Pixels(const CairoSurface& surface) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) pixels.push_back(surface.PixelAt(x, y));
  }
  return pixels;
}

// How many pixels two images of one size differ in.
inline int Differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

inline void Draw(CairoSurface& surface, const std::string& text, RECT rect,
                 UINT format = DT_SINGLELINE | DT_NOPREFIX) {
  surface.SetBkMode(TRANSPARENT);
  surface.DrawText(text.data(), static_cast<int>(text.size()), rect, format);
}

inline long Width(CairoSurface& surface, const std::string& text) {
  return surface.TextExtent(text.data(), static_cast<int>(text.size())).cx;
}
