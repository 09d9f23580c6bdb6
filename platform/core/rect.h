// Rectangle arithmetic with the half-open convention of RECT.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/core/wintypes.h"

namespace rect_math {
// Coordinates saturate at the 32-bit limits instead of wrapping around.
inline LONG Add(LONG a, long long b) {
  return static_cast<LONG>(std::clamp<long long>(a + b, INT32_MIN, INT32_MAX));
}
}  // namespace rect_math

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
// Empty when it has no area: right <= left or bottom <= top.
BOOL IsRectEmpty(const RECT* rect);
// Moving and growing saturate at the 32-bit limits. Inline: layout and
// alignment move every piece with it.
inline BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left = rect_math::Add(rect->left, dx);
  rect->right = rect_math::Add(rect->right, dx);
  rect->top = rect_math::Add(rect->top, dy);
  rect->bottom = rect_math::Add(rect->bottom, dy);
  return TRUE;
}
// Moves the left and top edges out by dx, dy and the right and bottom edges likewise.
BOOL InflateRect(RECT* rect, int dx, int dy);
// Inside when left <= x < right and top <= y < bottom.
BOOL PtInRect(const RECT* rect, POINT point);
// The smallest rectangle holding both; an empty source adds nothing.
// Returns FALSE (and an empty result) when both are empty.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
bool operator==(const RECT& a, const RECT& b);
inline bool operator!=(const RECT& a, const RECT& b) { return !(a == b); }
