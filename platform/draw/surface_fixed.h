// A deterministic surface for exact-position tests: metrics follow from the
// font request by fixed rules, and every call is recorded.
//
// Metrics of a font, with em = -height for a negative height, height * 4 / 5
// for a positive one and 16 for 0 (clamped to 1..4096):
//   ascent = em, descent = em / 4, cy = ascent + descent;
//   advance of a byte = em * k / 8 (at least 1), plus 1 when bold, where k is
//   2 for " il.,'!", 6 for "mwMW" and 4 for every other byte.
// In the UTF-8 code page a grapheme cluster is measured by its first code
// point alone (marks, joiners and the rest of an emoji sequence add
// nothing): an ASCII one as its byte above; any other em * k / 8 (at least
// 1), plus 1 when bold, with k = 8 for the wide characters of East Asian
// scripts and emoji (see IsWide) and k = 4 for the rest, U+FFFD included.
// TextExtent's cx is then the sum of the clusters' advances.
#pragma once

#include <string>
#include <vector>

#include "platform/draw/surface.h"

class FixedSurface : public Surface {
 public:
  enum class CallKind { SelectFont, TextExtent, TextMetrics, DrawText, FillSolidRect };
  struct Call {
    CallKind kind;
    std::string text;  // measured or drawn bytes
    RECT rect;         // drawn or filled rectangle
    LogFont font;      // the selected font at the time of the call
    COLORREF colour = 0;
  };

  explicit FixedSurface(int width = 1000, int height = 1000, int dpi = 96);

  int DeviceCaps(int index) const override;
  SIZE TextExtent(const char* text, int count) override;
  TEXTMETRICA TextMetrics() override;
  void CharWidths(UINT first, UINT last, int* widths) override;
  bool ClusterAdvances(const char* text, int count, int* advances) override;
  void DrawText(const char* text, int count, const RECT& rect, UINT format) override;
  void FillSolidRect(const RECT& rect, COLORREF colour) override;

  static int EmOf(const LogFont& font);
  static int AdvanceOf(const LogFont& font, unsigned char byte);
  // The advance of a cluster that begins with this code point (UTF-8 code page).
  static int ClusterAdvanceOf(const LogFont& font, char32_t first);
  // Hangul, CJK ideographs, kana, fullwidth forms and the emoji blocks.
  static bool IsWide(char32_t code);

  // Recording is on by default; large tests turn it off.
  void SetRecording(bool on) { m_recording = on; }
  const std::vector<Call>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }
  int CountCalls(CallKind kind) const;

 protected:
  RECT Bounds() const override { return RECT{0, 0, m_width, m_height}; }
  void OnFontSelected(const LogFont& request) override;

 private:
  void Record(CallKind kind, std::string text, RECT rect, COLORREF colour);

  int m_width, m_height, m_dpi;
  bool m_recording = true;
  std::vector<Call> m_calls;
};
