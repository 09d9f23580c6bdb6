// Markup through the whole engine on the fixed surface: tokenizer, tags,
// line layout, alignment, hit tests and hover. The linear layout must agree
// with the step-by-step procedure on every input.
#include <algorithm>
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

// The reference trims one word at a time and measures every trial from its
// first byte: about lines x words x bytes measured. Above this budget it would
// take most of the target's time (short texts on narrow lines are the costly
// ones, not long texts as such), so such inputs are laid out but not compared.
constexpr long long kReferenceBudget = 1 << 12;

bool WithinReferenceBudget(const CString& markup, const CObArray& placed) {
  int lines = 0;
  for (int i = 0; i < placed.GetSize(); ++i) {
    lines = std::max(lines, static_cast<const CTextRun*>(placed[i])->m_nLine + 1);
  }
  const std::string& text = markup.str();
  const long long words = 1 + std::count(text.begin(), text.end(), ' ');
  return static_cast<long long>(lines) * words * static_cast<long long>(text.size()) <=
         kReferenceBudget;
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
  CMarkupPainter painter;
  painter.Layout(&dc, markup, CTextStyle(), rect, align);
  if (WithinReferenceBudget(markup, painter.m_arrRuns) &&
      LayOut(&dc, markup, rect, align, false) != LayOut(&dc, markup, rect, align, true)) {
    std::abort();
  }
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
