// tessello-bench: our layout and paint next to Pango's and Qt's on the same
// documents, plus the floor (a bare greedy wrap over an advance table) and
// the demo's sample. Run with --benchmark_out=FILE --benchmark_out_format=json
// and read the result with bench/report.py.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "bench/bench_common.h"
#include "bench/mixed_scripts.h"

#ifndef TESSELLO_SAMPLE_PATH
#error "TESSELLO_SAMPLE_PATH must name tools/sample.html"
#endif

namespace bench {

void RegisterWidget();  // bench_widget.cpp: the label's core, first show and width changes

// Built on the first call, which bench_floor.cpp makes while its own globals are being
// initialized; a plain global here might not exist yet at that point. Registered benchmarks keep
// pointers to the elements, so the vector must not change once it is built.
const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = [] {
    struct Size {
      const char* label;
      std::size_t bytes;
    };
    const Size sizes[] = {
        {"1KB", 1 << 10}, {"10KB", 10 << 10}, {"100KB", 100 << 10}, {"1MB", 1 << 20}};
    std::vector<Input> all;
    for (Shape shape : {Shape::kParagraphs, Shape::kOneParagraph, Shape::kDense}) {
      for (const Size& size : sizes) {
        all.push_back(Input{size.label, shape, size.bytes, Generate(size.bytes, shape)});
      }
    }
    return all;
  }();
  return inputs;
}

namespace {
bool g_longInputs = false;
}  // namespace

// Works only before the first call of LongInputs(), which fixes its list for the rest of the run,
// even when that list is empty.
void EnableLongInputs() { g_longInputs = true; }

const std::vector<Input>& LongInputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> all;
    if (!g_longInputs) return all;
    for (Shape shape : {Shape::kParagraphs, Shape::kOneParagraph, Shape::kDense}) {
      all.push_back(Input{"10MB", shape, 10u << 20, Generate(10u << 20, shape)});
    }
    return all;
  }();
  return inputs;
}

// Binary mode keeps the file's line ends as they are. A file that can't be opened gives an empty
// string.
std::string SampleMarkup() {
  std::ifstream file(TESSELLO_SAMPLE_PATH, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The last tile takes what is left: a height of 70000 gives tiles at 0 and 32000 of 32000 rows
// each, and one at 64000 of 6000 rows.
std::vector<Tile> TilesOf(int height) {
  std::vector<Tile> tiles;
  for (int top = 0; top < height; top += kTileHeight) {
    tiles.push_back(Tile{top, std::min(kTileHeight, height - top)});
  }
  if (tiles.empty()) tiles.push_back(Tile{0, 0});
  return tiles;
}

// Lives until the program exits, so callers must not destroy it. Each benchmark paints over what
// the one before it left. Filling it with white also writes to all its memory once, before a
// caller gets the image.
cairo_surface_t* TileImage() {
  static cairo_surface_t* image = [] {
    cairo_surface_t* created =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumn, kTileHeight);
    cairo_t* cr = cairo_create(created);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return created;
  }();
  return image;
}

std::string DumpPath(const char* engine, const Input& input) {
  const char* folder = std::getenv("TESSELLO_BENCH_PNG_DIR");
  // An unset variable and an empty one both mean no pictures. The limit includes the 10 KB inputs
  // themselves, 10240 bytes.
  if (!folder || !*folder || input.size > (10 << 10)) return std::string();
  return std::string(folder) + "/" + engine + "-" + TextName(input) + "-" + input.label + ".png";
}

cairo_surface_t* NewDumpImage() {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumn, kDumpHeight);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return image;
}

// Takes over the image: it is destroyed even when writing fails, and the caller must not use it
// afterwards. A failure is only reported, so the benchmarks go on.
void WriteDump(cairo_surface_t* image, const std::string& path) {
  cairo_surface_flush(image);
  if (cairo_surface_write_to_png(image, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "tessello-bench: cannot write %s\n", path.c_str());
  }
  cairo_surface_destroy(image);
}

// For example "paint-glyphs/floor/paragraphs/1KB".
std::string Name(const char* stage, const char* engine, const Input& input) {
  return std::string(stage) + "/" + engine + "/" + TextName(input) + "/" + input.label;
}

std::string TextName(const Input& input) {
  return std::string(input.mixed ? "mixed-" : "") + ShapeName(input.shape);
}

const std::vector<Input>& Utf8Inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> all;
    for (const Input& input : Inputs()) {
      const bool plainShape =
          input.shape == Shape::kParagraphs || input.shape == Shape::kOneParagraph;
      // Of the twelve inputs this keeps two, the 1 MB ones that are not dense. They are copies, so
      // the code page set below leaves the entries of Inputs() alone.
      if (input.size != (1u << 20) || !plainShape) continue;
      all.push_back(input);
      all.back().codePage = CP_UTF8;
    }
    // The Latin text grows by about 1.45 when rewritten.
    for (const auto& [label, bytes] : {std::pair{"10KB", 10 << 10}, std::pair{"1MB", 1 << 20}}) {
      const auto size = static_cast<std::size_t>(bytes);
      // Generating 7/10 of the target makes up for that growth: 10240 bytes become 7168, and 7168
      // times 1.45 is about 10400. The size stored below is the target, not the exact length.
      Document mixed = MixedScripts(Generate(size * 7 / 10, Shape::kParagraphs));
      all.push_back(Input{label, Shape::kParagraphs, size, std::move(mixed), CP_UTF8, true});
    }
    return all;
  }();
  return inputs;
}

// Takes --long out of the arguments, which the benchmark library would refuse.
bool TakeLongFlag(int& argc, char** argv) {
  // Starts after the program's name, which has to stay first. The arguments kept move forward in
  // their old order, and argc shrinks by the number of flags removed, so a repeated --long is
  // taken out as well.
  const auto end = std::remove_if(argv + 1, argv + argc,
                                  [](const char* arg) { return std::string(arg) == "--long"; });
  const bool found = end != argv + argc;
  argc = static_cast<int>(end - argv);
  return found;
}

}  // namespace bench

int main(int argc, char** argv) {
  // --long: the 10 MB documents too.
  if (bench::TakeLongFlag(argc, argv)) bench::EnableLongInputs();
  // Initialize takes the library's own flags out of argv, so whatever the next check finds is
  // unknown to both and ends the run.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Constructed before the font checks, since Qt needs its application object for fonts, and kept
  // until main returns, after the last benchmark has run.
  bench::QtRuntime qt(argc, argv);
  if (!bench::CheckOursFont() || !bench::CheckPangoFont() || !bench::CheckQtFont()) return 1;
  for (const auto* inputs : {&bench::Inputs(), &bench::LongInputs(), &bench::Utf8Inputs()}) {
    for (const bench::Input& input : *inputs) {
      if (inputs == &bench::Utf8Inputs() && !input.mixed) continue;  // named above
      benchmark::AddCustomContext("bytes/" + bench::TextName(input) + "/" + input.label,
                                  std::to_string(input.doc.ours.size()));
    }
  }
  // Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered by
  // then. The glyph floor in bench_floor.cpp has already registered itself before main began.
  bench::RegisterOurs();
  bench::RegisterOursUtf8();
  bench::RegisterFloor();
  bench::RegisterPango();
  bench::RegisterQt();
  bench::RegisterProcess();
  bench::RegisterWidget();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
