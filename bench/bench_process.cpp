// Whole-process rows: the built tessello-render run on a document file, for
// its link list and for a PNG of a 600 px viewport, next to what the same
// work costs inside one process that is already running. The 1 KB document
// gives the process's start-up. The child inherits the benchmark's CPU pin.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"

#ifndef TESSELLO_RENDER_PATH
#error "TESSELLO_RENDER_PATH must name the built tessello-render"
#endif

extern char** environ;

namespace bench {
namespace {

// tessello-render's defaults: its own base style, a 400 px picture, a 5 px margin.
constexpr int kRenderWidth = 400;
constexpr int kRenderMargin = 5;
constexpr int kViewportHeight = 600;

// Where the documents and pictures of the processes go; removed at exit.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/tessello-bench-XXXXXX";
    if (mkdtemp(pattern)) m_dir = pattern;
  }
  ~Scratch() {
    for (const std::string& file : m_files) std::remove(file.c_str());
    if (!m_dir.empty()) rmdir(m_dir.c_str());
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // A file of the folder, created with `contents` unless already there.
  std::string File(const std::string& name, const std::string& contents) {
    const std::string path = m_dir + "/" + name;
    for (const std::string& file : m_files) {
      if (file == path) return path;
    }
    std::ofstream(path, std::ios::binary) << contents;
    m_files.push_back(path);
    return path;
  }
  std::string Path(const std::string& name) {
    const std::string path = m_dir + "/" + name;
    m_files.push_back(path);
    return path;
  }

 private:
  std::string m_dir;
  std::vector<std::string> m_files;
};

Scratch& Files() {
  static Scratch scratch;
  return scratch;
}

enum class Job { kLinks, kViewportPng };

const char* JobName(Job job) { return job == Job::kLinks ? "render-links" : "render-png600"; }

std::vector<std::string> Arguments(Job job, const Input& input) {
  const std::string name = TextName(input) + "-" + input.label;
  std::vector<std::string> args{TESSELLO_RENDER_PATH, "--cp1252"};
  if (job == Job::kLinks) {
    args.push_back("--links");
  } else {
    args.insert(args.end(),
                {"--height", std::to_string(kViewportHeight), "-o", Files().Path(name + ".png")});
  }
  args.push_back(Files().File(name + ".html", input.doc.ours));
  return args;
}

// Runs the program to its end, its standard output thrown away; its exit status.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void WholeProcess(benchmark::State& state, Job job, const Input* input) {
  const std::vector<std::string> args = Arguments(job, *input);
  for (auto _ : state) {
    if (Run(args) != 0) {
      state.SkipWithError(("tessello-render failed: " + args.back()).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input->doc.ours.size()));
}

// The tool's layout in a running process: its base style in its text area,
// measured on a 1 x 1 surface, as it measures before it draws.
void LayOutAsTheTool(CMarkupPainter& painter, const SharedText& markup, int pictureHeight) {
  CairoSurface measure(1, 1, kDpi);
  CDC dc(&measure);
  const RECT area{kRenderMargin, kRenderMargin, kRenderWidth - kRenderMargin,
                  pictureHeight - kRenderMargin};
  benchmark::DoNotOptimize(painter.Layout(&dc, markup, CTextStyle(), area, 0));
}

// The same job in this process: the layout, and for the picture its
// background, text and PNG encoding into memory.
void InProcess(benchmark::State& state, Job job, const Input* input) {
  SetProcessCodePage(CP_WINDOWS_1252);
  const SharedText markup(input->doc.ours);
  std::vector<unsigned char> png;
  const CairoSurface::ByteSink sink = [&png](const unsigned char* data, size_t size) {
    png.insert(png.end(), data, data + size);
    return true;
  };
  for (auto _ : state) {
    CMarkupPainter painter;
    if (job == Job::kLinks) {
      LayOutAsTheTool(painter, markup, kRenderMargin);  // the tool's fitting layout
      benchmark::DoNotOptimize(painter.m_arrLinks.GetSize());
      continue;
    }
    LayOutAsTheTool(painter, markup, kViewportHeight);
    CairoSurface picture(kRenderWidth, kViewportHeight, kDpi);
    CDC dc(&picture);
    const RECT whole{0, 0, kRenderWidth, kViewportHeight};
    dc.FillSolidRect(&whole, RGB(240, 240, 240));
    painter.Draw(&dc, kLinkHoverColour, 1);
    png.clear();
    benchmark::DoNotOptimize(picture.WritePngStream(sink));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input->doc.ours.size()));
}

bool Measured(const Input& input) {
  return (input.size == (1u << 10) && input.shape == Shape::kParagraphs) ||
         (input.size == (1u << 20) && input.shape != Shape::kOneParagraph);
}

}  // namespace

void RegisterProcess() {
  for (const Input& input : Inputs()) {
    if (!Measured(input)) continue;
    for (const Job job : {Job::kLinks, Job::kViewportPng}) {
      benchmark::RegisterBenchmark(Name("process", JobName(job), input).c_str(), WholeProcess, job,
                                   &input)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(Name("in-process", JobName(job), input).c_str(), InProcess, job,
                                   &input)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench
