// Graphics objects (fonts and rectangular regions) as process-wide handles,
// the stock fonts, and what a font is asked for and measured with. A handle
// stays valid until DeleteObject; a deleted or unknown handle is refused by
// every call, never dereferenced. Below both the device calls and the
// surfaces: depends on the core types only, never on a surface.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/wintypes.h"

struct HFONT__;
using HFONT = HFONT__*;
struct HRGN__;
using HRGN = HRGN__*;
using HGDIOBJ = void*;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int OUT_DEFAULT_PRECIS = 0;
constexpr int CLIP_DEFAULT_PRECIS = 0;
constexpr int DEFAULT_QUALITY = 0;

// Stock objects.
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// What a font was created with: the request, not the face it resolves to.
struct LogFont {
  LONG height = 0;
  LONG width = 0;
  LONG escapement = 0;
  LONG orientation = 0;
  LONG weight = FW_NORMAL;
  BYTE italic = 0;
  BYTE underline = 0;
  BYTE strikeOut = 0;
  BYTE charSet = 0;
  BYTE outPrecision = 0;
  BYTE clipPrecision = 0;
  BYTE quality = 0;
  BYTE pitchAndFamily = 0;
  std::string face;
};
bool operator==(const LogFont& a, const LogFont& b);

struct TEXTMETRICA {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmCharSet = 0;
};

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LogFont& request);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Stock objects are never deleted; DeleteObject refuses them.
HGDIOBJ GetStockObject(int which);
BOOL DeleteObject(HGDIOBJ object);

// Copies out a live font's request; false for anything else.
bool GetFontRequest(HFONT font, LogFont* request);
// Copies out a live region's rectangle; false for anything else.
bool GetRegionRect(HRGN region, RECT* rect);
bool IsFontHandle(HGDIOBJ object);
// The wrapper object that holds a live handle, kept with the handle so that
// wrapping costs no lookup table of its own. False (and null) for stock
// objects and dead handles.
bool SetObjectOwner(HGDIOBJ object, void* owner);
void* ObjectOwner(HGDIOBJ object);
// How many fonts and regions exist: what leak checks compare.
size_t LiveObjectCount();
bool IsRegionHandle(HGDIOBJ object);
