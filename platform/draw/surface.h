// The seam between the drawing calls and a backend. The base class keeps the
// device state every backend shares (selected font, text colour, background
// mode, clipping); a backend realises fonts, measures, draws and fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_values.h"
#include "platform/text/text_boundaries.h"

class Surface {
 public:
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  virtual ~Surface() = default;

  // Returns the font selected before, or null (and changes nothing) when the
  // handle is not a live font. The surface keeps its own copy of the request,
  // so deleting a selected handle never leaves it dangling.
  HFONT SelectFont(HFONT font);
  HFONT SelectedFont() const { return m_font; }
  // A number that no other surface of the process has had, for caches of
  // what a surface measured: a new surface may take a dead one's address.
  std::uint64_t Serial() const { return m_serial; }
  const LogFont& SelectedRequest() const { return m_request; }

  COLORREF SetTextColor(COLORREF colour);
  COLORREF TextColor() const { return m_textColour; }
  int SetBkMode(int mode);
  int BkMode() const { return m_bkMode; }

  // The clip selected by the caller, within the device clip (a paint's invalid
  // area, say). Null removes the caller's clip. Returns the region kind.
  int SelectClipRect(const RECT* clip);
  void SetDeviceClip(const RECT* clip);
  // The smallest rectangle around the effective clip area.
  RECT ClipBox() const;

  virtual int DeviceCaps(int index) const = 0;
  // Extent of the bytes in the selected font: cx the sum of their advances,
  // cy the font's ascent plus descent.
  virtual SIZE TextExtent(const char* text, int count) = 0;
  virtual TEXTMETRICA TextMetrics() = 0;
  // Advances of the bytes first..last (at most 255) into widths[0..]. The
  // default measures each byte alone; backends answer from their tables.
  virtual void CharWidths(UINT first, UINT last, int* widths);
  // Advances of the grapheme clusters of text[0..count) in the selected
  // font, one entry per byte: a cluster's advance at its first byte and 0 at
  // its other bytes. In Windows-1252 every byte is a cluster (the entries are
  // CharWidths'); in UTF-8 the clusters are text_boundaries::GraphemeStarts'.
  // Every backend keeps two promises: a cluster's advance does not depend on
  // the text around it, and TextExtent of a text that begins and ends at
  // cluster boundaries has cx = the sum of its entries (saturated), so the
  // layout may add advances instead of measuring. A backend that shapes
  // (CairoSurface in UTF-8) keeps them except inside a run it shapes, whose
  // clusters share the run's width: cut there, each part is measured anew.
  // Returns whether the text had no such run, so that the extent of every
  // part of it (from one cluster boundary to another) is the sum of its
  // entries. The default measures each cluster alone.
  virtual bool ClusterAdvances(const char* text, int count, int* advances);
  // ClusterAdvances, and the clusters and line breaks of the UTF-8 text as
  // text_boundaries::ClustersAndBreaks gives them, in one call: a backend
  // may find all three in one walk over the characters.
  virtual bool ClusterAdvancesAndBreaks(const char* text, int count,
                                        const text_boundaries::AsciiLetters& letters, int* advances,
                                        std::vector<unsigned char>& starts,
                                        std::vector<unsigned char>& breaks);
  // One line from the rectangle's top-left corner, clipped to the rectangle
  // unless DT_NOCLIP; '&' marks a mnemonic unless DT_NOPREFIX.
  virtual void DrawText(const char* text, int count, const RECT& rect, UINT format) = 0;
  virtual void FillSolidRect(const RECT& rect, COLORREF colour) = 0;
  // An image of 0xAARRGGBB pixels, rows top down, with its corner at (x, y),
  // within the clip. Surfaces that show no images ignore it.
  virtual void DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels);
  // Between these two, DrawText may show its text later, as late as the end,
  // gathered with other text (CairoSurface: one call per line, font and
  // colour), with the same pixels as when each is drawn at once. Batches
  // nest; only the outermost end shows what is left. The default draws at once.
  virtual void BeginTextBatch() {}
  virtual void EndTextBatch() {}

 protected:
  Surface();
  // The area the device covers, in logical units.
  virtual RECT Bounds() const = 0;
  // Called for every selection of a live font, before it is committed: when
  // it throws, the selection stays as it was. The stock font selected at
  // construction is announced by no call, so backends realise it lazily.
  virtual void OnFontSelected(const LogFont& request) = 0;
  virtual void OnClipChanged() {}

 private:
  std::uint64_t m_serial;
  HFONT m_font = nullptr;
  LogFont m_request;
  COLORREF m_textColour = RGB(0, 0, 0);
  int m_bkMode = OPAQUE;
  bool m_hasClip = false;
  RECT m_clip;
  bool m_hasDeviceClip = false;
  RECT m_deviceClip;
};

// What every backend answers to GetDeviceCaps: its resolution and its size.
int StandardDeviceCaps(int index, int width, int height, int dpi);

// Text measurement helpers shared by the backends.
namespace text_format {
// Keeps the characters drawn: a lone '&' is dropped and "&&" becomes '&'.
// Offsets of the characters that follow a lone '&' go into the underline list.
std::string StripPrefixes(const char* text, int count, std::vector<int>* underlined);
}  // namespace text_format
