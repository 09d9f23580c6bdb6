// The free drawing calls on a device handle, over the graphics objects and
// the device values; a device handle is a surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_values.h"
#include "platform/text/text_boundaries.h"

class Surface;
using HDC = Surface*;

// Calls on a device handle; a null handle gives zero results and FALSE.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// Advances of the bytes first..last in the selected font. On every surface of
// ours a text's extent is the sum of its bytes' advances.
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths);
// Advances of the grapheme clusters of the text, one entry per byte: a
// cluster's at its first byte, 0 at the others (see Surface::ClusterAdvances).
// With `additive`, also whether every part's extent is the sum of its entries.
BOOL GetClusterAdvances(HDC dc, LPCSTR text, int count, int* advances, BOOL* additive = nullptr);
// GetClusterAdvances, and the clusters and line breaks of the UTF-8 text
// (see Surface::ClusterAdvancesAndBreaks).
BOOL GetClusterAdvancesAndBreaks(HDC dc, LPCSTR text, int count,
                                 const text_boundaries::AsciiLetters& letters, int* advances,
                                 std::vector<unsigned char>& starts,
                                 std::vector<unsigned char>& breaks, BOOL* additive);
int GetDeviceCaps(HDC dc, int index);
// The device's Surface::Serial, unique in the process; 0 for a null handle.
std::uint64_t GetDeviceSerial(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
int SelectClipRgn(HDC dc, HRGN region);
int GetClipBox(HDC dc, RECT* rect);
