// Markup through the whole engine on the fixed surface: tokenizer, tags,
// line layout, alignment, hit tests and hover. The linear layout must agree
// with the step-by-step procedure on every input.
#include <cstdlib>

#include "engine/line_layout.h"
#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/draw/surface_fixed.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/reference_layout.h"
#include "tests/support/run_dump.h"

namespace {

std::string LayOut(CDC* dc, const CString& markup, const RECT& rect, int align, bool reference) {
  CObArray runs, placed, links;
  Tokenize(markup, CTextStyle(), runs, align);
  if (reference) {
    reference::LayoutLines(dc, runs, placed, rect, &links);
  } else {
    LayoutLines(dc, runs, placed, rect, &links);
  }
  AlignLines(placed, 0, rect.right);
  const std::string dump = DumpRuns(placed) + "links\n" + DumpRuns(links);
  ClearObArray(runs);
  ClearObArray(placed);
  return dump;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const int width = input.Number(-20, 700);
  const int height = input.Number(-20, 400);
  const int align = input.Byte() % 3;
  const CString markup(input.Rest());

  FixedSurface surface(400, 300);
  surface.SetRecording(false);
  CDC dc(&surface);
  const RECT rect{5, 5, 5 + width, 5 + height};
  // The reference is quadratic: keep the comparison to inputs it finishes quickly.
  if (markup.GetLength() <= 2048 &&
      LayOut(&dc, markup, rect, align, false) != LayOut(&dc, markup, rect, align, true)) {
    std::abort();
  }

  CMarkupPainter painter;
  painter.Layout(&dc, markup, CTextStyle(), rect, align);
  for (int i = 0; i < painter.m_arrLinks.GetSize(); ++i) {
    const auto* link = static_cast<const CTextRun*>(painter.m_arrLinks[i]);
    CTextRun* hit = nullptr;
    const POINT inside{link->m_rect.left, link->m_rect.top};
    if (link->m_rect.right > link->m_rect.left && link->m_rect.bottom > link->m_rect.top &&
        !painter.HitTest(inside, hit)) {
      std::abort();  // a link piece with an area must answer at its corner
    }
    RECT changed{};
    painter.UpdateHover(hit, changed);
  }
  RECT changed{};
  painter.UpdateHover(nullptr, changed);
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  return 0;
}
