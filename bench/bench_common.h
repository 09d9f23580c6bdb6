// What the benchmark programs share: the inputs, the column, font and tile
// settings, and the registration of each engine's benchmarks. Peers are
// reached through their public APIs only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/inputs.h"
#include "platform/core/code_page.h"

typedef struct _cairo_surface cairo_surface_t;  // NOLINT

namespace bench {

constexpr int kColumn = 400;  // pixels
constexpr int kDpi = 96;
constexpr double kPointSize = 10.0;
constexpr int kTileHeight = 32000;  // cairo and QImage sides stay below 32768

struct Input {
  std::string label;  // "1KB", ..., "1MB"
  Shape shape;
  std::size_t size;  // the target size in bytes of our markup
  Document doc;
  UINT codePage = CP_WINDOWS_1252;  // the process's code page while ours runs on it
  bool mixed = false;               // the words in other scripts (mixed_scripts.h)
};

// Every size from 1 KB to 1 MB in every shape, generated once.
const std::vector<Input>& Inputs();
// 10 MB of every shape once EnableLongInputs() was called, else none.
const std::vector<Input>& LongInputs();
void EnableLongInputs();
// Ours in UTF-8: the 1 MB paragraphs and one paragraph of Inputs() as they
// are, and mixed-script text of 10 KB and 1 MB in paragraphs.
const std::vector<Input>& Utf8Inputs();
// "paragraphs", "one-paragraph", ..., with "mixed-" in front for mixed text.
std::string TextName(const Input& input);
std::string SampleMarkup();  // tools/sample.html

struct Tile {
  int top;
  int height;
};
// Tiles of at most kTileHeight rows covering 0..height (one tile when empty).
std::vector<Tile> TilesOf(int height);
// One kColumn x kTileHeight ARGB32 image reused by every cairo benchmark, so
// that allocating a huge image is never part of a measurement.
cairo_surface_t* TileImage();

// With TESSELLO_BENCH_PNG_DIR set, every paint benchmark of an input of at
// most 10 KB also writes its picture there (outside the timing), so that one
// can see that each engine drew the whole text. Empty: no picture wanted.
std::string DumpPath(const char* engine, const Input& input);
constexpr int kDumpHeight = 4000;  // more than a 10 KB document needs
cairo_surface_t* NewDumpImage();   // kColumn x kDumpHeight, white
void WriteDump(cairo_surface_t* image, const std::string& path);  // and destroys it

// Benchmark names are "<stage>/<engine>/<shape>/<size>", stage "layout" or "paint".
std::string Name(const char* stage, const char* engine, const Input& input);

void RegisterOurs();
void RegisterOursUtf8();  // Utf8Inputs() as "ours-utf8"
void RegisterFloor();
void RegisterPango();
void RegisterQt();
void RegisterProcess();  // tessello-render as a whole process, and in-process

// Font checks before anything is measured; each adds what it found to the
// benchmark context and returns false when the wrong font would be measured.
bool CheckOursFont();
bool CheckPangoFont();
bool CheckQtFont();

// Holds the QGuiApplication (offscreen) for the program's lifetime.
class QtRuntime {
 public:
  QtRuntime(int& argc, char** argv);
  ~QtRuntime();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace bench
