// Layout and drawing on a small cairo image: real fonts, every byte, in
// either code page (UTF-8 text takes fallback fonts and shaping).
#include "engine/painter.h"
#include "platform/core/code_page.h"
#include "platform/draw/surface_cairo.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  SetProcessCodePage(input.Byte() & 1 ? CP_UTF8 : CP_WINDOWS_1252);
  const int width = input.Number(-10, 200);
  const int dpi = input.Number(1, 300);
  const int hover = input.Byte();
  const CString markup(input.Rest().substr(0, 4096));

  CairoSurface surface(64, 48, dpi);
  CDC dc(&surface);
  CMarkupPainter painter;
  painter.Layout(&dc, markup, CTextStyle(), RECT{2, 2, 2 + width, 46}, 0);
  if (painter.m_arrLinks.GetSize() > 0) {
    RECT changed{};
    painter.UpdateHover(
        static_cast<CTextRun*>(painter.m_arrLinks[hover % painter.m_arrLinks.GetSize()]), changed);
  }
  painter.Draw(&dc, RGB(255, 0, 0), static_cast<BYTE>(hover & 1));
  return 0;
}
