// Markup drawn into small SVG and PDF pictures by the cairo surface, written
// to memory: every picture is finished whole, and a writer whose sink fails
// is reported as failed. PDFs get a second page at times, as long documents do.
#include <string>

#include "engine/painter.h"
#include "platform/draw/surface_cairo.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const int flags = input.Byte();
  const bool pdf = flags & 1;
  const bool secondPage = flags & 2;
  const bool sinkFails = flags & 4;
  const std::size_t failAfter = static_cast<std::size_t>(input.Number(0, 8191));
  const int width = input.Number(-4, 120);
  const int height = input.Number(-4, 80);
  const int dpi = input.Number(-10, 1200);
  const int align = input.Byte() % 3;
  const CString markup(input.Rest().substr(0, 2048));

  std::string out;
  bool refused = false;
  auto sink = [&](const unsigned char* bytes, size_t count) {
    if (sinkFails && out.size() + count > failAfter) {
      refused = true;
      return false;
    }
    out.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  };
  auto surface = pdf ? CairoSurface::CreatePdfStream(sink, width, height, dpi)
                     : CairoSurface::CreateSvgStream(sink, width, height, dpi);
  if (!surface) {
    if (!refused) __builtin_trap();  // only a failing sink may stop the writer at its start
    return 0;
  }
  {
    CDC dc(surface.get());
    CMarkupPainter painter;
    const RECT rect{2, 2, surface->Width() - 2, surface->Height() - 2};
    painter.Layout(&dc, markup, CTextStyle(), rect, align);
    painter.Draw(&dc, RGB(255, 0, 0), 1);
    if (pdf && secondPage) {
      surface->NextPage();
      painter.Draw(&dc, RGB(0, 0, 255), 0);
    }
  }
  const bool finished = surface->Finish();
  surface.reset();
  if (finished == refused) __builtin_trap();  // success exactly when every byte was taken
  if (refused) return 0;
  const bool whole = pdf ? out.compare(0, 5, "%PDF-") == 0 && EndsWith(out, "%%EOF\n")
                         : out.compare(0, 5, "<?xml") == 0 && EndsWith(out, "</svg>\n");
  if (!whole) __builtin_trap();
  return 0;
}
