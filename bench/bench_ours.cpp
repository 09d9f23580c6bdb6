// Our engine's benchmarks (layout; layout and tiled paint; the demo's
// sample) and the floor they are compared with.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_common.h"
#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"

namespace bench {
namespace {

constexpr const char* kExpectedFamily = "Liberation Sans";

const CTextStyle& BaseStyle() {
  static const CTextStyle style = [] {
    CTextStyle made;
    made.m_strFace = "Arial";  // fontconfig's alias for Liberation Sans
    made.m_dPointSize = kPointSize;
    return made;
  }();
  return style;
}

const RECT kColumnRect{0, 0, kColumn, 0};

void SetResults(benchmark::State& state, std::size_t bytes, int height) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
  state.counters["height"] = height;
}

// The markup is handed over as a shared buffer, as the control, the widget
// and tessello-render hand theirs: a layout reads its text in place and
// copies none of it, so taking the text is no part of a layout's time.
void OursLayout(benchmark::State& state, const Input* input) {
  SetProcessCodePage(input->codePage);
  CairoSurface surface(1, 1, kDpi);
  CDC dc(&surface);
  const SharedText markup(input->doc.ours);
  const CTextStyle& style = BaseStyle();
  int height = 0;
  for (auto _ : state) {
    CMarkupPainter painter;
    height = painter.Layout(&dc, markup, style, kColumnRect, 0);
    benchmark::DoNotOptimize(height);
    benchmark::DoNotOptimize(painter.m_arrRuns.GetSize());
  }
  SetResults(state, input->doc.ours.size(), height);
}

// A label's layout limited to three lines, the last ending in an ellipsis:
// it stops after those lines, so every size costs about what the smallest does.
void OursEllipsized(benchmark::State& state, const Input* input) {
  SetProcessCodePage(input->codePage);
  CairoSurface surface(1, 1, kDpi);
  CDC dc(&surface);
  const SharedText markup(input->doc.ours);
  const LayoutOptions threeLines{Wrapping::kWrap, 3, Ellipsize::kEnd};
  int height = 0;
  for (auto _ : state) {
    CMarkupPainter painter;
    const LayoutOutcome outcome =
        painter.Layout(&dc, markup, BaseStyle(), kColumnRect, 0, threeLines);
    height = outcome.bottom;
    benchmark::DoNotOptimize(outcome.ellipsized);
    benchmark::DoNotOptimize(painter.m_arrRuns.GetSize());
  }
  SetResults(state, input->doc.ours.size(), height);
}

// The runs that reach into the tile, as a borrowed (non-owning) list.
void RunsInTile(const CObArray& runs, const RECT& tile, CObArray& subset) {
  subset.RemoveAll();
  for (int i = 0; i < runs.GetSize(); ++i) {
    auto* run = static_cast<CTextRun*>(runs.GetAt(i));
    RECT common;
    if (IntersectRect(&common, &run->m_rect, &tile)) subset.Add(run);
  }
}

// Lays out and paints the whole document in tiles through one context on
// the tile image: per tile the context is translated so that the tile's
// rows land on the image, and only the runs reaching into it are drawn.
int LayOutAndPaint(cairo_t* cr, CairoSurface& surface, CDC& dc, const SharedText& markup,
                   CMarkupPainter& painter, CObArray& subset) {
  const int height = painter.Layout(&dc, markup, BaseStyle(), kColumnRect, 0);
  surface.Rebind(cr, kColumn, height);
  for (const Tile& tile : TilesOf(height)) {
    cairo_identity_matrix(cr);
    cairo_translate(cr, 0, -tile.top);
    const RECT area{0, tile.top, kColumn, tile.top + tile.height};
    surface.SetDeviceClip(&area);
    RunsInTile(painter.m_arrRuns, area, subset);
    DrawRuns(&dc, subset, RGB(0, 0, 255), 1);
  }
  subset.RemoveAll();  // borrowed: the painter deletes the runs
  return height;
}

void DumpOurs(const Input& input, const SharedText& markup) {
  const std::string path = DumpPath("ours", input);
  if (path.empty()) return;
  cairo_surface_t* image = NewDumpImage();
  cairo_t* cr = cairo_create(image);
  {
    CairoSurface surface(cr, kColumn, kTileHeight, kDpi);
    CDC dc(&surface);
    CMarkupPainter painter;
    CObArray subset;
    LayOutAndPaint(cr, surface, dc, markup, painter, subset);
  }
  cairo_destroy(cr);
  WriteDump(image, path);
}

void OursPaint(benchmark::State& state, const Input* input) {
  SetProcessCodePage(input->codePage);
  cairo_t* cr = cairo_create(TileImage());
  const SharedText markup(input->doc.ours);
  int height = 0;
  {
    CairoSurface surface(cr, kColumn, kTileHeight, kDpi);
    CDC dc(&surface);
    CObArray subset;
    for (auto _ : state) {
      CMarkupPainter painter;
      height = LayOutAndPaint(cr, surface, dc, markup, painter, subset);
      cairo_surface_flush(TileImage());
      benchmark::DoNotOptimize(height);
    }
  }
  cairo_destroy(cr);
  SetResults(state, input->doc.ours.size(), height);
  DumpOurs(*input, markup);
}

// The demo's sample in a 400 x 200 picture: background, layout and paint.
// "warm" keeps one surface, as a window that repaints keeps its realised
// fonts; "cold" builds the surface and matches its fonts every time.
void SampleWarm(benchmark::State& state) {
  const SharedText markup(SampleMarkup());
  const CTextStyle& style = BaseStyle();
  const RECT box{0, 0, kColumn, 200};
  CairoSurface surface(kColumn, 200, kDpi);
  CDC dc(&surface);
  CMarkupPainter painter;
  for (auto _ : state) {
    dc.FillSolidRect(&box, RGB(240, 240, 240));
    benchmark::DoNotOptimize(painter.Layout(&dc, markup, style, box, 0));
    painter.Draw(&dc, kLinkHoverColour, 1);
    cairo_surface_flush(cairo_get_target(surface.Context()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * markup.GetLength());
}

void SampleCold(benchmark::State& state) {
  const SharedText markup(SampleMarkup());
  const CTextStyle& style = BaseStyle();
  const RECT box{0, 0, kColumn, 200};
  for (auto _ : state) {
    CairoSurface surface(kColumn, 200, kDpi);
    CDC dc(&surface);
    CMarkupPainter painter;
    dc.FillSolidRect(&box, RGB(240, 240, 240));
    benchmark::DoNotOptimize(painter.Layout(&dc, markup, style, box, 0));
    painter.Draw(&dc, kLinkHoverColour, 1);
    cairo_surface_flush(cairo_get_target(surface.Context()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * markup.GetLength());
}

// A laid-out 1 MB document in a window-sized picture, as a control that
// scrolled into its middle holds it: the hovered link is the first piece of
// a link placed in the middle of the text.
struct Viewport {
  static constexpr int kHeight = 600;

  explicit Viewport(const Input& input)
      : markup(input.doc.ours.substr(0, input.doc.ours.size() / 2) +
               " <a href=\"https://example.com/\">hovered link</a> " +
               input.doc.ours.substr(input.doc.ours.size() / 2)),
        image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumn, kHeight),
              cairo_surface_destroy),
        context(cairo_create(image.get()), cairo_destroy),
        cr(context.get()),
        surface(cr, kColumn, kHeight, kDpi),
        dc(&surface) {
    const int height = painter.Layout(&dc, markup, BaseStyle(), kColumnRect, 0);
    surface.Rebind(cr, kColumn, height);  // the context reaches the whole text
    for (int i = 0; i < painter.m_arrLinks.GetSize() && !link; ++i) {
      auto* run = static_cast<CTextRun*>(painter.m_arrLinks[i]);
      if (run->m_strHref == "https://example.com/") link = run;
    }
    // The rows from the link's line on, shifted up onto the picture.
    const int top = link ? link->m_rect.top : height / 2;
    cairo_translate(cr, 0, -top);
    view = RECT{0, top, kColumn, top + kHeight};
  }
  const SharedText markup;
  // Declared before the surface that borrows them, so destroyed after it.
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> image;
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> context;
  cairo_t* cr;
  CairoSurface surface;
  CDC dc;
  CMarkupPainter painter;
  CTextRun* link = nullptr;
  RECT view{};
};

// Background and text of a 400 x 600 view into the middle of the text.
void ViewportPaint(benchmark::State& state, const Input* input) {
  Viewport window(*input);
  for (auto _ : state) {
    window.surface.SetDeviceClip(&window.view);
    window.dc.FillSolidRect(&window.view, RGB(240, 240, 240));
    window.painter.Draw(&window.dc, kLinkHoverColour, 1);
    cairo_surface_flush(window.image.get());
  }
  state.counters["runs"] = window.painter.m_arrRuns.GetSize();
}

// The pointer enters or leaves the link: the hover changes and what it
// invalidated is repainted (background, then the text), as the control does.
void HoverRepaint(benchmark::State& state, const Input* input) {
  Viewport window(*input);
  if (!window.link) {
    state.SkipWithError("no link in the viewport");
    return;
  }
  bool on = false;
  for (auto _ : state) {
    on = !on;
    RECT changed{0, 0, 0, 0};
    window.painter.UpdateHover(on ? window.link : nullptr, changed);
    window.surface.SetDeviceClip(&changed);
    window.dc.FillSolidRect(&changed, RGB(240, 240, 240));
    window.painter.Draw(&window.dc, kLinkHoverColour, 1);
    cairo_surface_flush(window.image.get());
  }
  state.counters["runs"] = window.painter.m_arrRuns.GetSize();
}

// The advances of Liberation Sans 10 pt regular, from our surface.
std::vector<int> RegularAdvances() {
  CairoSurface surface(1, 1, kDpi);
  CDC dc(&surface);
  CFont* font = BaseStyle().CreateFont(&dc);
  CFont* previous = dc.SelectObject(font);
  std::vector<int> widths(256, 0);
  GetCharWidth32A(&surface, 0, 255, widths.data());
  dc.SelectObject(previous);
  delete font;
  return widths;
}

// A greedy word wrap: words go on the line while they fit, the line starts
// are the result. Only the caller's reserved vector is written.
void WrapGreedy(const std::string& text, const int* advance, int column,
                std::vector<std::uint32_t>& lineStarts) {
  const std::size_t n = text.size();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const int space = advance[' '];
  lineStarts.push_back(0);
  int x = 0;
  bool lineEmpty = true;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t wordStart = i;
    int width = 0;
    while (i < n && bytes[i] != ' ' && bytes[i] != '\n') width += advance[bytes[i++]];
    if (lineEmpty) {
      x = width;
      lineEmpty = false;
    } else if (x + space + width <= column) {
      x += space + width;
    } else {
      lineStarts.push_back(static_cast<std::uint32_t>(wordStart));
      x = width;
    }
    if (i < n && bytes[i] == '\n') {
      lineStarts.push_back(static_cast<std::uint32_t>(i + 1));
      lineEmpty = true;
    }
    ++i;
  }
}

void FloorLayout(benchmark::State& state, const Input* input, const std::vector<int>* advances) {
  const std::string& text = input->doc.plain;
  std::vector<std::uint32_t> lineStarts;
  lineStarts.reserve(text.size() / 2 + 2);  // never more lines than words plus breaks
  for (auto _ : state) {
    lineStarts.clear();
    WrapGreedy(text, advances->data(), kColumn, lineStarts);
    benchmark::DoNotOptimize(lineStarts.data());
    benchmark::ClobberMemory();
  }
  // Counted in bytes of our markup for the same document, like every engine.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input->doc.ours.size()));
  state.counters["lines"] = static_cast<double>(lineStarts.size());
}

}  // namespace

bool CheckOursFont() {
  CairoSurface surface(1, 1, kDpi);
  CDC dc(&surface);
  CFont* font = BaseStyle().CreateFont(&dc);
  CFont* previous = dc.SelectObject(font);
  const std::string family = surface.MatchedFamily();
  dc.SelectObject(previous);
  delete font;
  benchmark::AddCustomContext("ours_font", family);
  if (family != kExpectedFamily) {
    std::fprintf(stderr, "tessello-bench: \"Arial\" matched \"%s\", not \"%s\"\n", family.c_str(),
                 kExpectedFamily);
    return false;
  }
  return true;
}

void RegisterOurs() {
  for (const auto* inputs : {&Inputs(), &LongInputs()}) {
    for (const Input& input : *inputs) {
      benchmark::RegisterBenchmark(Name("layout", "ours", input).c_str(), OursLayout, &input)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("paint", "ours", input).c_str(), OursPaint, &input)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const Input& input : Inputs()) {
    if (input.shape != Shape::kParagraphs || input.size != (1u << 20)) continue;
    benchmark::RegisterBenchmark("viewport/ours/400x600/1MB", ViewportPaint, &input)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("hover/ours/one-link/1MB", HoverRepaint, &input)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const Input& input : Inputs()) {
    benchmark::RegisterBenchmark(Name("ellipsize-3-lines", "ours", input).c_str(), OursEllipsized,
                                 &input)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("sample/ours/warm", SampleWarm)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("sample/ours/cold", SampleCold)->Unit(benchmark::kMicrosecond);
}

// The same documents in the UTF-8 code page, and the mixed-script ones.
void RegisterOursUtf8() {
  for (const Input& input : Utf8Inputs()) {
    benchmark::RegisterBenchmark(Name("layout", "ours-utf8", input).c_str(), OursLayout, &input)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(Name("paint", "ours-utf8", input).c_str(), OursPaint, &input)
        ->Unit(benchmark::kMillisecond);
  }
}

void RegisterFloor() {
  static const std::vector<int> advances = RegularAdvances();
  for (const auto* inputs : {&Inputs(), &LongInputs()}) {
    for (const Input& input : *inputs) {
      benchmark::RegisterBenchmark(Name("layout", "floor", input).c_str(), FloorLayout, &input,
                                   &advances)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench
