// Object wrappers over the drawing handles: CGdiObject, CFont, CRgn and the
// device context CDC with its output handle and its attribute handle.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/draw/gdi.h"

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  // Deletes the handle it holds, as the framework's wrappers do.
  ~CGdiObject() override;

  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // The live wrapper attached to a handle, or null.
  static CGdiObject* FromHandlePermanent(HGDIOBJ object);

  HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
};

class CDC;

// The text drawn through a context while this lives may be gathered into
// few calls (Surface::BeginTextBatch); all of it is shown by its end.
class TextBatch {
 public:
  explicit TextBatch(CDC* dc);
  TextBatch(const TextBatch&) = delete;
  TextBatch& operator=(const TextBatch&) = delete;
  ~TextBatch();

 private:
  HDC m_surface;
};

class CDC {
 public:
  CDC() = default;
  // Output and attribute handle both on one surface, as in a paint context.
  explicit CDC(HDC surface);
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();

  BOOL Attach(HDC surface);  // sets both handles
  HDC Detach();
  void SetOutputDC(HDC surface) { m_hDC = surface; }
  void SetAttribDC(HDC surface) { m_hAttribDC = surface; }
  HDC GetSafeHdc() const { return m_hDC; }

  // Selects into both handles. Returns the previous font of the output
  // handle (of the attribute handle when there is no output handle) as a
  // wrapper: the permanent one if the handle has one, else a temporary owned
  // by this context. Null when nothing was selected.
  CFont* SelectObject(CFont* font);
  // A copy of the region becomes the clip; null removes the clip.
  int SelectClipRgn(CRgn* region);
  int GetClipBox(LPRECT rect) const;

  int SetBkMode(int mode);
  COLORREF SetTextColor(COLORREF colour);
  int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  void FillSolidRect(LPCRECT rect, COLORREF colour);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);

  // Queries go to the attribute handle; without it they give zeros.
  SIZE GetTextExtent(LPCSTR text, int count) const;
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const;
  int GetDeviceCaps(int index) const;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

 private:
  CFont* WrapFont(HFONT font);
  std::vector<std::unique_ptr<CFont>> m_temporaryFonts;
};
