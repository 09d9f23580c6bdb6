// Markup in the UTF-8 code page through the engine on the fixed surface:
// tokenizer, entities, line layout over grapheme clusters, alignment, hit
// tests and painting. Every placed piece must be a stretch of its run's
// text that begins and ends between grapheme clusters, on a character
// boundary, with only dropped white space between it and the piece before;
// pieces of a line follow each other from the left edge; every link piece
// with an area answers a hit test at its corners, every other piece not.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/line_layout.h"
#include "engine/painter.h"
#include "engine/tokenizer.h"
#include "platform/core/code_page.h"
#include "platform/draw/surface_fixed.h"
#include "platform/text/text_boundaries.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr int kLeft = 5;
constexpr int kTop = 5;

void Check(bool condition) {
  if (!condition) std::abort();
}

const CTextRun& RunAt(const CObArray& array, int index) {
  return *static_cast<const CTextRun*>(array[index]);
}

// One stretch of a run between its line break markers, as layout cuts it.
struct Stretch {
  std::shared_ptr<const std::string> text;  // the run's text, which runs hand out by value
  size_t begin, end;
  std::vector<unsigned char> starts;  // grapheme cluster starts, from begin
};

std::vector<Stretch> StretchesOf(const CObArray& runs) {
  std::vector<Stretch> stretches;
  for (int i = 0; i < runs.GetSize(); ++i) {
    const auto shared = std::make_shared<const std::string>(RunAt(runs, i).m_strText.str());
    const std::string& text = *shared;
    for (size_t begin = 0;;) {
      const size_t marker = text.find("\r\n", begin);
      const size_t end = marker == std::string::npos ? text.size() : marker;
      Stretch stretch{shared, begin, end, {}};
      text_boundaries::GraphemeStarts(text.data() + begin, static_cast<int>(end - begin),
                                      stretch.starts);
      stretches.push_back(std::move(stretch));
      if (marker == std::string::npos) break;
      begin = marker + 2;
    }
  }
  return stretches;
}

bool IsClusterEdge(const Stretch& stretch, size_t at) {
  return at == stretch.end || stretch.starts[at - stretch.begin];
}

bool OnlyWhiteSpace(const std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!IsWhiteSpace(text[i])) return false;
  }
  return true;
}

// Where the piece stands in the stretch at or after `at`: right there, or
// behind white space a wrap dropped; npos when it is not there.
size_t FindPiece(const Stretch& stretch, size_t at, const std::string& piece) {
  const std::string& text = *stretch.text;
  size_t from = at;
  for (;;) {
    if (from + piece.size() <= stretch.end && text.compare(from, piece.size(), piece) == 0) {
      return from;
    }
    if (from == stretch.end || !IsWhiteSpace(text[from])) return std::string::npos;
    ++from;
  }
}

// Walks the placed pieces along the stretches of the runs they came from.
void CheckPiecesFollowTheText(const CObArray& runs, const CObArray& placed) {
  const std::vector<Stretch> stretches = StretchesOf(runs);
  size_t current = 0, at = stretches.empty() ? 0 : stretches[0].begin;
  for (int i = 0; i < placed.GetSize(); ++i) {
    const CTextRun& piece = RunAt(placed, i);
    if (piece.m_rect.left == 0) continue;  // an empty line's placeholder
    const std::string& text = piece.m_strText.str();
    Check(!text.empty());
    size_t found;
    while ((found = FindPiece(stretches[current], at, text)) == std::string::npos) {
      Check(OnlyWhiteSpace(*stretches[current].text, at, stretches[current].end));
      ++current;
      Check(current < stretches.size());
      at = stretches[current].begin;
    }
    const Stretch& stretch = stretches[current];
    Check(IsClusterEdge(stretch, found) && IsClusterEdge(stretch, found + text.size()));
    // A cluster edge is a character edge too, as the desktop counts characters.
    const std::string& whole = *stretch.text;
    const int offset = static_cast<int>(found);
    Check(TextByteOffset(whole, TextCharIndex(whole, offset)) == offset);
    at = found + text.size();
  }
}

// Lines come one after another; on a line each piece starts where the one
// before it ended, the first at the left edge.
void CheckLinesRunLeftToRight(const CObArray& placed) {
  for (int i = 0; i < placed.GetSize(); ++i) {
    const CTextRun& piece = RunAt(placed, i);
    Check(piece.m_rect.right >= piece.m_rect.left && piece.m_rect.bottom >= piece.m_rect.top);
    if (i == 0) {
      Check(piece.m_nLine == 0);
      continue;
    }
    const CTextRun& before = RunAt(placed, i - 1);
    Check(piece.m_nLine == before.m_nLine || piece.m_nLine == before.m_nLine + 1);
    if (piece.m_nLine == before.m_nLine) {
      Check(piece.m_rect.left == before.m_rect.right);
    } else {
      Check(piece.m_rect.left == kLeft || piece.m_rect.left == 0);
      Check(piece.m_rect.top > before.m_rect.top);
    }
  }
}

void CheckHitTests(const CMarkupPainter& painter) {
  for (int i = 0; i < painter.m_arrRuns.GetSize(); ++i) {
    const CTextRun& piece = RunAt(painter.m_arrRuns, i);
    const RECT& r = piece.m_rect;
    if (r.right <= r.left || r.bottom <= r.top) continue;
    for (const POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}}) {
      CTextRun* hit = nullptr;
      const bool found = painter.HitTest(corner, hit);
      Check(found == !piece.m_strHref.IsEmpty());
      if (found) Check(hit == &piece);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetProcessCodePage(CP_UTF8);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const int width = input.Number(-20, 700);
  const int height = input.Number(-20, 400);
  const int align = input.Byte() % 3;
  const CString markup(input.Rest().substr(0, 1 << 14));

  FixedSurface surface(400, 300);
  surface.SetRecording(false);
  CDC dc(&surface);
  const RECT rect{kLeft, kTop, kLeft + width, kTop + height};

  CObArray runs, placed;
  Tokenize(markup, CTextStyle(), runs, align);
  LayoutLines(&dc, runs, placed, rect, nullptr);
  CheckPiecesFollowTheText(runs, placed);
  CheckLinesRunLeftToRight(placed);
  ClearObArray(runs);
  ClearObArray(placed);

  CMarkupPainter painter;
  painter.Layout(&dc, markup, CTextStyle(), rect, align);
  CheckHitTests(painter);
  if (painter.m_arrLinks.GetSize() > 0) {
    RECT changed{};
    painter.UpdateHover(static_cast<CTextRun*>(painter.m_arrLinks[0]), changed);
  }
  painter.Draw(&dc, RGB(255, 0, 0), 1);
  return 0;
}
