// tessello-render: markup in, picture out, through the engine and the cairo
// surface. Errors go to standard error as one line naming the file and the
// cause; an output file appears whole or not at all. The exit statuses are
// render::kExit* (--help explains them).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/markup.h"
#include "platform/core/code_page.h"
#include "platform/draw/surface_cairo.h"
#include "tools/markup_file.h"
#include "tools/option_table.h"
#include "tools/render_options.h"
#include "tools/replacing_file.h"

namespace {

using render::Format;
using render::Options;
using render::OutputFormat;

constexpr char kProgram[] = "tessello-render";
constexpr int kRefused = render::kExitRefused;
constexpr int kInternal = render::kExitInternal;
constexpr COLORREF kHoverColour = kLinkHoverColour;
constexpr BYTE kHoverUnderline = 1;

struct Failure {
  int status;
  std::string message;
};

std::string ReadInput(const std::string& path) {
  std::string markup;
  if (!ReadMarkupFile(path, markup)) {
    throw Failure{kRefused, "cannot read " + MarkupSourceName(path) + ": " + std::strerror(errno)};
  }
  return markup;
}

RECT TextRect(const Options& options, long long height) {
  const long long bottom = std::min<long long>(height - options.margin, INT32_MAX);
  return RECT{options.margin, options.margin, options.width - options.margin,
              static_cast<LONG>(bottom)};
}

// Lays the markup out in the text area of a picture `height` tall; returns
// the text's bottom, which saturates when the text is taller than 32-bit
// rows reach.
int LayOut(CDC& dc, const Options& options, const SharedText& markup, long long height,
           CMarkupPainter& painter) {
  return painter.Layout(&dc, markup, CTextStyle(), TextRect(options, height), 0);
}

bool Saturated(int bottom) { return bottom >= INT32_MAX; }

// Lays the markup out once for a picture that is not paged and returns the
// picture's height: --height, or what just holds the text (its bottom edge
// plus the margin; INT64_MAX past 32-bit rows). Without --height the text
// area has no room, so the text is not moved down, as in a picture that just
// holds it: measuring and painting share this one layout.
long long LayOutPicture(const Options& options, const SharedText& markup, CMarkupPainter& painter) {
  CairoSurface measure(1, 1, options.dpi);
  CDC dc(&measure);
  const bool fitting = options.height <= 0;
  const int bottom =
      LayOut(dc, options, markup, fitting ? options.margin : options.height, painter);
  if (!fitting) return options.height;
  if (Saturated(bottom)) return INT64_MAX;
  return std::max<long long>(1, static_cast<long long>(bottom) + options.margin);
}

// How messages name -o's output: 'path', or standard output for "-".
std::string OutputName(const Options& options) {
  return options.output == "-" ? "standard output" : "'" + options.output + "'";
}

[[noreturn]] void TooTall(const Options& options, const OutputFormat& format, long long height) {
  std::string message = OutputName(options) + ": the picture is too tall: ";
  if (height > INT32_MAX) {
    throw Failure{kRefused, message + "more than " + std::to_string(INT32_MAX) + " pixels"};
  }
  throw Failure{kRefused, message + std::to_string(height) + " pixels, more than " +
                              format.article + " " + format.name + " of " +
                              std::to_string(CairoSurface::kMaxSide) +
                              " can hold; take its top part with --height, or write " +
                              render::FormatNames(true) + ", which has pages"};
}

void Hover(const Options& options, CMarkupPainter& painter) {
  if (options.hover < 0) return;
  if (options.hover >= painter.m_arrLinks.GetSize()) {
    throw Failure{kRefused, "--hover " + std::to_string(options.hover) + ": there are only " +
                                std::to_string(painter.m_arrLinks.GetSize()) + " link pieces"};
  }
  RECT changed{};
  painter.UpdateHover(static_cast<CTextRun*>(painter.m_arrLinks[options.hover]), changed);
}

// One line per link piece: index, target, left, top, right, bottom.
std::string LinkLines(const CMarkupPainter& painter) {
  std::string lines;
  for (int i = 0; i < painter.m_arrLinks.GetSize(); ++i) {
    const auto* run = static_cast<const CTextRun*>(painter.m_arrLinks[i]);
    const RECT& r = run->m_rect;
    lines += std::to_string(i) + '\t' + run->m_strHref.str() + '\t' + std::to_string(r.left) +
             '\t' + std::to_string(r.top) + '\t' + std::to_string(r.right) + '\t' +
             std::to_string(r.bottom) + '\n';
  }
  return lines;
}

void PrintLinks(const std::string& lines) { std::fwrite(lines.data(), 1, lines.size(), stdout); }

// Link pieces without a picture, where a picture that is not paged has them.
void ListLinks(const Options& options, const SharedText& markup) {
  CMarkupPainter painter;
  LayOutPicture(options, markup, painter);
  Hover(options, painter);
  PrintLinks(LinkLines(painter));
}

CairoSurface::ByteSink SinkInto(render::PictureOutput& output) {
  return [&output](const unsigned char* data, size_t size) { return output.Write(data, size); };
}

// Renames the written file into place once cairo says it encoded it all
// and the link list, if asked for, went out whole.
void Complete(render::PictureOutput& file, const Options& options, bool encoded,
              const std::string& links) {
  file.CheckWrites();
  if (!encoded) {
    throw Failure{kInternal, "cannot write " + OutputName(options) +
                                 ": the picture could not be made (out of memory?)"};
  }
  if (options.links) {
    PrintLinks(links);
    render::FlushStandardOutput();
  }
  file.Commit();
}

// The laid-out text of a picture that is not paged and its height, within
// what the picture can hold.
long long PictureHeight(const Options& options, const OutputFormat& format,
                        const SharedText& markup, CMarkupPainter& painter) {
  const long long height = LayOutPicture(options, markup, painter);
  if (height > CairoSurface::kMaxSide) TooTall(options, format, height);
  return height;
}

// One picture `height` tall of the laid-out text; returns its link lines.
std::string DrawPicture(CDC& dc, const Options& options, CMarkupPainter& painter,
                        long long height) {
  const RECT whole{0, 0, options.width, static_cast<LONG>(height)};
  dc.FillSolidRect(&whole, options.background);
  Hover(options, painter);
  painter.Draw(&dc, kHoverColour, kHoverUnderline);
  return LinkLines(painter);
}

// The runs of one PDF page and how far they move down to land on it.
struct Page {
  long long shift = 0;
  std::vector<CTextRun*> runs;
};

CTextRun* RunAt(const CObArray& runs, int index) { return static_cast<CTextRun*>(runs[index]); }

// The runs [first, end) of one line and the rows they cover.
struct Line {
  int first, end;
  long long top, bottom;
};

Line LineAt(const CObArray& runs, int first) {
  Line line{first, first, INT64_MAX, INT64_MIN};
  const int id = RunAt(runs, first)->m_nLine;
  for (; line.end < runs.GetSize() && RunAt(runs, line.end)->m_nLine == id; ++line.end) {
    line.top = std::min<long long>(line.top, RunAt(runs, line.end)->m_rect.top);
    line.bottom = std::max<long long>(line.bottom, RunAt(runs, line.end)->m_rect.bottom);
  }
  return line;
}

// Lines in order onto pages: a line that would cross the bottom margin
// starts the next page at its top margin, so no line is ever split.
std::vector<Page> Paginate(const CObArray& runs, const Options& options) {
  const long long lowest = static_cast<long long>(options.pageHeight) - options.margin;
  std::vector<Page> pages;
  int number = 0;
  for (int first = 0; first < runs.GetSize(); ++number) {
    const Line line = LineAt(runs, first);
    if (pages.empty() || line.bottom + pages.back().shift > lowest) {
      Page page;
      page.shift = pages.empty() && line.bottom <= lowest ? 0 : options.margin - line.top;
      if (line.bottom + page.shift > lowest) {
        throw Failure{kRefused, OutputName(options) + ": line " + std::to_string(number + 1) +
                                    " is " + std::to_string(line.bottom - line.top) +
                                    " pixels tall, more than a page of " +
                                    std::to_string(options.pageHeight) +
                                    " holds within margins of " + std::to_string(options.margin) +
                                    "; give a larger --page-height"};
      }
      pages.push_back(std::move(page));
    }
    for (int i = line.first; i < line.end; ++i) pages.back().runs.push_back(RunAt(runs, i));
    first = line.end;
  }
  if (pages.empty()) pages.emplace_back();  // no text: one empty page
  return pages;
}

void DrawPage(CDC& dc, const Options& options, const Page& page) {
  const RECT whole{0, 0, options.width, options.pageHeight};
  dc.FillSolidRect(&whole, options.background);
  CObArray runs;
  for (CTextRun* run : page.runs) {
    OffsetRect(&run->m_rect, 0, static_cast<int>(page.shift));
    runs.Add(run);
  }
  DrawRuns(&dc, runs, kHoverColour, kHoverUnderline);
}

// Pages of --page-height, as many as the lines need; returns the link lines
// of the text as a whole.
std::string DrawPages(CDC& dc, CairoSurface& surface, const Options& options,
                      const OutputFormat& format, const SharedText& markup) {
  CMarkupPainter painter;
  if (Saturated(LayOut(dc, options, markup, options.margin, painter))) {
    TooTall(options, format, INT64_MAX);
  }
  Hover(options, painter);
  std::string links = LinkLines(painter);  // where the text is, before it moves onto pages
  const std::vector<Page> pages = Paginate(painter.m_arrRuns, options);
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) surface.NextPage();
    DrawPage(dc, options, pages[i]);
  }
  return links;
}

void Write(const Options& options, const SharedText& markup) {
  const OutputFormat& format = render::FormatRow(options.format);
  // Before the file: a picture too tall leaves not even a temporary.
  CMarkupPainter painter;  // a picture's layout; pages lay out on their own surface
  const long long height =
      format.paged ? options.pageHeight : PictureHeight(options, format, markup, painter);
  const std::unique_ptr<render::PictureOutput> file = render::OpenPictureOutput(options.output);
  std::unique_ptr<CairoSurface> surface =
      format.open(SinkInto(*file), options.width, static_cast<int>(height), options.dpi);
  if (!surface) {
    throw Failure{kInternal,
                  "cannot write " + OutputName(options) + ": no " + format.name + " surface"};
  }
  std::string links;
  {
    CDC dc(surface.get());
    links = format.paged ? DrawPages(dc, *surface, options, format, markup)
                         : DrawPicture(dc, options, painter, height);
  }
  const bool encoded = format.encode(*surface, SinkInto(*file));
  surface.reset();
  Complete(*file, options, encoded, links);
}

void Render(const Options& options, const SharedText& markup) {
  if (options.format == Format::None) {
    ListLinks(options, markup);
  } else {
    Write(options, markup);
  }
}

int Run(const std::vector<std::string>& args) {
  const render::ParsedOptions parsed = render::ParseOptions(args);
  if (!parsed.error.empty()) {
    cli::PrintUsageError(kProgram, parsed.error, render::Usage());
    return kRefused;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(render::Usage().c_str(), stdout);
  } else if (options.version) {
    std::puts(cli::VersionLine(kProgram).c_str());
  } else {
    SetProcessCodePage(options.codePage);  // before the first byte is read as text
    // Moved into the buffer the painter's runs share, not copied: the
    // document is in memory once.
    Render(options, SharedText(ReadInput(options.input)));
  }
  render::CloseStandardOutput();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = kInternal;
  std::string message;
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Failure& failure) {
    status = failure.status;
    message = failure.message;
  } catch (const render::WriteError& error) {
    status = kRefused;
    message = error.what();
  } catch (const std::bad_alloc&) {
    message = "out of memory";
  } catch (const std::exception& error) {
    message = error.what();
  }
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}
