/*
 * Ties wrapper objects to their handles and passes device context calls on to surfaces. Attach
 * records a wrapper as its handle's owner, in the handle table or else in a local map;
 * FromHandlePermanent searches both, and Detach removes the entry. A CDC draws on m_hDC and
 * measures text on m_hAttribDC, so font, background mode and text colour go to both when they
 * differ. Selecting a font returns a wrapper of the previous one, which may be a temporary that
 * lives as long as the CDC.
 */
#include "platform/draw/dc.h"

#include <unordered_map>

#include "platform/draw/surface.h"

namespace {

// Wrappers of handles the table does not keep (stock objects), so that a
// selection can still hand back the wrapper that holds the previous font.
std::unordered_map<HGDIOBJ, CGdiObject*>& StockOwners() {
  static std::unordered_map<HGDIOBJ, CGdiObject*> map;
  return map;
}

}  // namespace

// A handle still attached is deleted with its wrapper; Detach first to keep it.
CGdiObject::~CGdiObject() { DeleteObject(); }

// A wrapper holds one handle at a time. On FALSE the new handle has not been taken and remains the
// caller's.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object || m_hObject) return FALSE;
  m_hObject = object;
  // A later wrapper of the same stock handle replaces the earlier one in the map.
  if (!SetObjectOwner(object, this)) StockOwners()[object] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  if (object) {
    // Entries are removed only if they name this wrapper, so one that has since attached the same
    // handle stays registered.
    if (ObjectOwner(object) == this) {
      SetObjectOwner(object, nullptr);
    } else {
      auto it = StockOwners().find(object);
      if (it != StockOwners().end() && it->second == this) StockOwners().erase(it);
    }
  }
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so no owner entry points here by the time the handle is deleted.
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandlePermanent(HGDIOBJ object) {
  if (void* owner = ObjectOwner(object)) return static_cast<CGdiObject*>(owner);
  auto it = StockOwners().find(object);
  return it == StockOwners().end() ? nullptr : it->second;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                       BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  // A failed creation gives a null handle, which Attach turns into FALSE.
  return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                              strikeOut, charSet, outPrecision, clipPrecision, quality,
                              pitchAndFamily, face));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}

CDC::CDC(HDC surface) { Attach(surface); }

CDC::~CDC() {
  // No owner entry names a temporary, so Detach merely clears its handle and the CFont destructor
  // finds nothing to delete.
  for (auto& font : m_temporaryFonts) font->Detach();  // temporaries never own their handle
}

BOOL CDC::Attach(HDC surface) {
  if (!surface) return FALSE;
  m_hDC = m_hAttribDC = surface;
  return TRUE;
}

HDC CDC::Detach() {
  HDC surface = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return surface;
}

CFont* CDC::WrapFont(HFONT font) {
  if (!font) return nullptr;
  // The cast passes over a wrapper that is not a CFont.
  if (auto* permanent = dynamic_cast<CFont*>(CGdiObject::FromHandlePermanent(font))) {
    return permanent;
  }
  // Reusing the temporary of the same handle keeps repeated selections from growing the list.
  for (auto& temporary : m_temporaryFonts) {
    if (temporary->m_hObject == font) return temporary.get();
  }
  auto temporary = std::make_unique<CFont>();
  temporary->m_hObject = font;  // not entered in the permanent map: it owns nothing
  m_temporaryFonts.push_back(std::move(temporary));
  return m_temporaryFonts.back().get();
}

CFont* CDC::SelectObject(CFont* font) {
  if (!font || !IsFontHandle(*font)) return nullptr;
  // The previous font is read from the drawing surface, or from the attribute surface when there
  // is no other.
  HDC primary = m_hDC ? m_hDC : m_hAttribDC;
  if (!primary) return nullptr;
  // The wrapper is made before anything changes, so a failed allocation
  // leaves the selection as it was.
  CFont* previous = WrapFont(primary->SelectedFont());
  HFONT handle = *font;
  if (m_hDC) ::SelectObject(m_hDC, handle);
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::SelectObject(m_hAttribDC, handle);
  return previous;
}

int CDC::SelectClipRgn(CRgn* region) {
  // Clipping is set on the drawing surface alone.
  return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}

int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

int CDC::SetBkMode(int mode) {
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetBkMode(m_hAttribDC, mode);
  // The result comes from the drawing surface, whatever the attribute surface returned.
  return ::SetBkMode(m_hDC, mode);
}

COLORREF CDC::SetTextColor(COLORREF colour) {
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::SetTextColor(m_hAttribDC, colour);
  return ::SetTextColor(m_hDC, colour);
}

int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text, text.GetLength(), rect, format);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF colour) {
  if (m_hDC && rect) m_hDC->FillSolidRect(*rect, colour);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour) {
  // The far edges are origin plus size: x 10 and cx 5 give right 15.
  const RECT rect{x, y, x + cx, y + cy};
  FillSolidRect(&rect, colour);
}

SIZE CDC::GetTextExtent(LPCSTR text, int count) const {
  SIZE size;
  ::GetTextExtentPoint32A(m_hAttribDC, text, count, &size);
  return size;
}

BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const {
  return ::GetTextMetricsA(m_hAttribDC, metrics);
}

int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// Keeps the surface rather than the CDC, so the batch ends where it began even if the CDC is
// attached elsewhere meanwhile. The surface must outlive the batch; a null dc makes both ends do
// nothing.
TextBatch::TextBatch(CDC* dc) : m_surface(dc ? dc->m_hDC : nullptr) {
  if (m_surface) m_surface->BeginTextBatch();
}

TextBatch::~TextBatch() {
  if (m_surface) m_surface->EndTextBatch();
}
