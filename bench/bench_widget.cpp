// The widget's core holding 1 MB of markup as a toolkit drives it: the
// first show (the height for the width, then the layout at that width and a
// paint of what a 400 x 600 view shows), and the width changing back to one
// it had, as when a window is resized to and fro.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "bench/bench_common.h"
#include "widget/core/label_core.h"

namespace bench {
namespace {

constexpr int kViewHeight = 600;
constexpr int kOtherWidth = 300;

// A label in a scrolled window: as wide as the column, as tall as its text,
// of which the view shows the top.
class ScrolledLabel : public tessello_widget::LabelCore {
 public:
  explicit ScrolledLabel(const Input& input)
      : m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumn, kViewHeight),
                cairo_surface_destroy),
        m_context(cairo_create(m_image.get()), cairo_destroy) {
    SetProcessCodePage(input.codePage);
    SetMarkup(input.doc.ours);
  }

  // What the toolkit asks and does for one frame at a width.
  void Show(int width) {
    m_size = SIZE{width, HeightForWidth(width)};
    EnsureLayout();
    const RECT view{0, 0, width, kViewHeight};
    Paint(m_context.get(), m_size.cx, m_size.cy, &view, kLinkHoverColour, true,
          SelectionColours{RGB(255, 255, 255), RGB(0, 0, 128)});
    cairo_surface_flush(m_image.get());
  }

 protected:
  SIZE AllocatedSize() const override { return m_size; }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> m_image;
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> m_context;
  SIZE m_size{0, 0};
};

// How many layouts a time the label made since `before`.
void CountLayouts(benchmark::State& state, const ScrolledLabel& label, int before) {
  state.counters["layouts"] =
      benchmark::Counter(label.LayoutsMade() - before, benchmark::Counter::kAvgIterations);
}

// Each time a label that was never laid out, as new markup leaves it.
void FirstShow(benchmark::State& state, const Input* input) {
  ScrolledLabel label(*input);
  const int before = label.LayoutsMade();
  for (auto _ : state) {
    state.PauseTiming();
    label.SetMarkup(input->doc.ours);
    state.ResumeTiming();
    label.Show(kColumn);
  }
  CountLayouts(state, label, before);
}

// The width goes from one the label was shown at to the other, each time.
void BackToKeptWidth(benchmark::State& state, const Input* input) {
  ScrolledLabel label(*input);
  label.Show(kOtherWidth);
  label.Show(kColumn);
  const int before = label.LayoutsMade();
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    label.Show(wide ? kColumn : kOtherWidth);
  }
  CountLayouts(state, label, before);
}

}  // namespace

void RegisterWidget() {
  for (const Input& input : Inputs()) {
    if (input.shape != Shape::kParagraphs || input.size != (1u << 20)) continue;
    benchmark::RegisterBenchmark("widget/ours/first-show/1MB", FirstShow, &input)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("widget/ours/back-to-kept-width/1MB", BackToKeptWidth, &input)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
