/*
 * Works on caller-owned rectangles, answering a null pointer with FALSE, or with TRUE in
 * IsRectEmpty. UnionRect and IntersectRect rely on IsRectEmpty and write zeros when nothing is
 * left.
 */
#include "platform/core/rect.h"

#include <algorithm>
#include <cstdint>

using rect_math::Add;

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Widening before the minus sign matters: the smallest int has no positive counterpart in 32
  // bits. A negative dx shrinks, and may cross the edges: 10..20 with -6 becomes 16..14, which is
  // empty.
  rect->left = Add(rect->left, -static_cast<long long>(dx));
  rect->right = Add(rect->right, dx);
  rect->top = Add(rect->top, -static_cast<long long>(dy));
  rect->bottom = Add(rect->bottom, dy);
  return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // Both are tested before dest is written, so dest may be one of the sources.
  const bool aEmpty = IsRectEmpty(a), bEmpty = IsRectEmpty(b);
  if (aEmpty && bEmpty) {
    SetRectEmpty(dest);
    return FALSE;
  }
  if (aEmpty) {
    *dest = *b;
  } else if (bEmpty) {
    *dest = *a;
  } else {
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // Built in a local for the same reason. Rectangles that only touch do not intersect: 0..10 and
  // 10..20 give left 10 and right 10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dest);
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

bool operator==(const RECT& a, const RECT& b) {
  // Compares edges, not area, so two empty rectangles at different places are unequal.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
