/*
 * Checks the arguments of the free drawing calls, then passes the work to the surface that the
 * device handle points to. Graphics objects are looked up by handle first: a font goes on as a
 * handle, a region only as its rectangle. A deleted or unknown object is refused before the
 * surface is touched.
 */
#include "platform/draw/gdi.h"

#include <cstdint>
#include <cstring>

#include "platform/draw/surface.h"

namespace {

// SelectObject answers a region with its kind in place of a handle.
HGDIOBJ RegionKind(int kind) {
  return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(kind));
}

}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  if (IsFontHandle(object)) return dc->SelectFont(static_cast<HFONT>(object));
  if (IsRegionHandle(object)) {
    // Success gives SIMPLEREGION even for an empty rectangle, as the number 2 cast to a handle:
    // compare it, don't select or delete it.
    return SelectClipRgn(dc, static_cast<HRGN>(object)) == RGN_ERROR ? nullptr
                                                                     : RegionKind(SIMPLEREGION);
  }
  return nullptr;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (!size) return FALSE;
  *size = SIZE{};
  // The size is already zeroed here, so a refused call leaves zeros. Null text passes only with
  // count 0.
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  *size = dc->TextExtent(text ? text : "", count);
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (!metrics) return FALSE;
  *metrics = TEXTMETRICA{};
  if (!dc) return FALSE;
  *metrics = dc->TextMetrics();
  return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths) {
  // Both ends are included: 65 to 90 asks for 26 widths.
  if (!dc || !widths || first > last || last > 255) return FALSE;
  dc->CharWidths(first, last, widths);
  return TRUE;
}

namespace {

bool CanMeasure(HDC dc, LPCSTR text, int count, const int* advances) {
  return dc && advances && count >= 0 && (text || count == 0);
}

}  // namespace

BOOL GetClusterAdvances(HDC dc, LPCSTR text, int count, int* advances, BOOL* additive) {
  if (!CanMeasure(dc, text, count, advances)) return FALSE;
  const bool sums = dc->ClusterAdvances(text, count, advances);
  // Left unset when the call fails, so read it only after TRUE.
  if (additive) *additive = sums;
  return TRUE;
}

BOOL GetClusterAdvancesAndBreaks(HDC dc, LPCSTR text, int count,
                                 const text_boundaries::AsciiLetters& letters, int* advances,
                                 std::vector<unsigned char>& starts,
                                 std::vector<unsigned char>& breaks, BOOL* additive) {
  if (!CanMeasure(dc, text, count, advances)) return FALSE;
  const bool sums = dc->ClusterAdvancesAndBreaks(text, count, letters, advances, starts, breaks);
  if (additive) *additive = sums;
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) { return dc ? dc->DeviceCaps(index) : 0; }

std::uint64_t GetDeviceSerial(HDC dc) { return dc ? dc->Serial() : 0; }

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  return dc ? dc->SetTextColor(colour) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) { return dc ? dc->SetBkMode(mode) : 0; }

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!dc || !rect || !text) return 0;
  // A negative count means the text ends at its NUL.
  if (count < 0) count = static_cast<int>(std::strlen(text));
  dc->DrawText(text, count, *rect, format);
  return dc->TextMetrics().tmHeight;
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return RGN_ERROR;
  // Only null removes the clip; a dead handle gives RGN_ERROR below and leaves the clip as it was.
  if (!region) return dc->SelectClipRect(nullptr);
  RECT rect;
  if (!GetRegionRect(region, &rect)) return RGN_ERROR;
  return dc->SelectClipRect(&rect);
}

int GetClipBox(HDC dc, RECT* rect) {
  if (!dc || !rect) return RGN_ERROR;
  *rect = dc->ClipBox();
  // Right and bottom are exclusive, so left 10 and right 10 is already empty.
  return (rect->right <= rect->left || rect->bottom <= rect->top) ? NULLREGION : SIMPLEREGION;
}
