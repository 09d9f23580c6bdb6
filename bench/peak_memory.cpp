// tessello-bench-memory SHAPE [MB]: how much resident memory our layout of
// the document of that many MB (1 by default) needs. Run once per shape and
// size in a fresh process, so that no earlier work shares the heap; prints
// one JSON object.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "bench/bench_common.h"
#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"

namespace {

// A "Name:   123 kB" line of /proc/self/status, in kB; -1 when absent.
long StatusKb(const char* name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(name);
  while (std::getline(status, line)) {
    if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':') {
      return std::stol(line.substr(length + 1));
    }
  }
  return -1;
}

// Lowers the high-water mark to the present size (Linux 4.0 and later), so
// that the peak afterwards belongs to what runs next.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return static_cast<bool>(clear);
}

}  // namespace

int main(int argc, char** argv) {
  const long startKb = StatusKb("VmRSS");
  bench::Shape shape = bench::Shape::kParagraphs;
  for (bench::Shape known : {bench::Shape::kOneParagraph, bench::Shape::kDense}) {
    if (argc > 1 && std::strcmp(argv[1], bench::ShapeName(known)) == 0) shape = known;
  }
  const long megabytes = argc > 2 ? std::max(1L, std::atol(argv[2])) : 1;
  // The other three forms of the document are freed at once; ours is moved
  // into the shared buffer that the painter's runs hold, not copied, as a
  // program that reads a document hands it over.
  const SharedText markup(
      std::move(bench::Generate(static_cast<std::size_t>(megabytes) << 20, shape).ours));

  CTextStyle style;
  style.m_strFace = "Arial";
  style.m_dPointSize = bench::kPointSize;
  CairoSurface surface(1, 1, bench::kDpi);
  CDC dc(&surface);
  const RECT column{0, 0, bench::kColumn, 0};
  {
    // Loads fontconfig and the fonts, which any first paint pays once.
    CMarkupPainter warm;
    warm.Layout(&dc, "<b>a</b><i>b</i><font size=+1>c</font>", style, column, 0);
  }
  const long beforeKb = StatusKb("VmRSS");
  const bool reset = ResetPeak();

  CMarkupPainter painter;
  const int height = painter.Layout(&dc, markup, style, column, 0);
  const long peakKb = StatusKb("VmHWM");
  const long afterKb = StatusKb("VmRSS");

  std::printf(
      "{\"shape\": \"%s\", \"markup_bytes\": %d, \"height\": %d, \"runs\": %d, "
      "\"start_kb\": %ld, \"before_layout_kb\": %ld, \"peak_kb\": %ld, \"after_kb\": %ld, "
      "\"peak_reset\": %s}\n",
      bench::ShapeName(shape), markup.GetLength(), height, painter.m_arrRuns.GetSize(), startKb,
      beforeKb, peakKb, afterKb, reset ? "true" : "false");
  return 0;
}
