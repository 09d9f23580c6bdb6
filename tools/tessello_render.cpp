// tessello-render: markup in, picture out, through the engine and the cairo
// surface. Errors go to standard error as one line, with exit status 2, and
// never leave a partial output file behind.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "engine/colours.h"
#include "engine/markup.h"
#include "platform/draw/surface_cairo.h"
#include "platform/draw/text_codec.h"
#include "tools/markup_file.h"

namespace {

constexpr int kMaxImageSide = 32767;  // the largest cairo image
constexpr COLORREF kDialogFace = RGB(240, 240, 240);

const char kUsage[] =
    "usage: tessello-render [options] [FILE]\n"
    "Renders markup from FILE (or standard input when FILE is '-' or missing).\n"
    "\n"
    "  --width PX          width of the picture (default 400)\n"
    "  --height PX         height (default: just tall enough for the text)\n"
    "  --dpi N             resolution (default 96)\n"
    "  --margin PX         margin on every side (default 5)\n"
    "  --background COLOR  a colour name or #RRGGBB (default the dialog face, #F0F0F0)\n"
    "  --hover N           draw link piece N (from 0) hovered\n"
    "  --utf8              the input is UTF-8 (unconvertible characters become '?')\n"
    "  -o OUT              write OUT; its extension picks the format: .png, .svg, .pdf\n"
    "  --links             print each link piece: index, target, left, top, right, bottom\n"
    "  --help              print this help\n";

struct Failure {
  std::string message;
};

struct Options {
  int width = 400;
  int height = -1;  // fit the text
  int dpi = 96;
  int margin = 5;
  COLORREF background = kDialogFace;
  int hover = -1;
  bool utf8 = false;
  bool links = false;
  std::string input = "-";
  std::string output;
};

int ParseNumber(const std::string& option, const char* text, int low, int high) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || errno || value < low || value > high) {
    throw Failure{option + ": not a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ": '" + text + "'"};
  }
  return static_cast<int>(value);
}

COLORREF ParseColour(const char* text) {
  const char* digits = LookupNamedColour(CString(text));
  if (!digits) digits = text;
  unsigned int r, g, b;
  char rest;
  if (std::strlen(digits) != 7 || std::sscanf(digits, "#%2x%2x%2x%c", &r, &g, &b, &rest) != 3) {
    throw Failure{std::string("--background: not a colour name or #RRGGBB: '") + text + "'"};
  }
  return RGB(r, g, b);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  bool haveInput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) throw Failure{arg + ": needs a value"};
      return argv[++i];
    };
    if (arg == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--width") {
      options.width = ParseNumber(arg, value(), 1, kMaxImageSide);
    } else if (arg == "--height") {
      options.height = ParseNumber(arg, value(), 1, kMaxImageSide);
    } else if (arg == "--dpi") {
      options.dpi = ParseNumber(arg, value(), 1, 10000);
    } else if (arg == "--margin") {
      options.margin = ParseNumber(arg, value(), 0, kMaxImageSide);
    } else if (arg == "--background") {
      options.background = ParseColour(value());
    } else if (arg == "--hover") {
      options.hover = ParseNumber(arg, value(), 0, 1 << 30);
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if (arg == "--links") {
      options.links = true;
    } else if (arg == "-o") {
      options.output = value();
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw Failure{"unknown option '" + arg + "' (see --help)"};
    } else if (haveInput) {
      throw Failure{"more than one input file: '" + arg + "'"};
    } else {
      options.input = arg;
      haveInput = true;
    }
  }
  if (options.output.empty() && !options.links) throw Failure{"no output: give -o OUT or --links"};
  return options;
}

std::string ReadInput(const std::string& path) {
  std::string markup;
  if (!ReadMarkupFile(path, markup)) {
    throw Failure{path == "-" ? std::string("cannot read standard input")
                              : "cannot read '" + path + "': " + std::strerror(errno)};
  }
  return markup;
}

enum class Format { Png, Svg, Pdf };

Format FormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (extension == "png") return Format::Png;
  if (extension == "svg") return Format::Svg;
  if (extension == "pdf") return Format::Pdf;
  throw Failure{"unknown output format of '" + path + "' (use .png, .svg or .pdf)"};
}

RECT TextRect(const Options& options, int height) {
  return RECT{options.margin, options.margin, options.width - options.margin,
              height - options.margin};
}

// The height that just holds the text: its bottom edge plus the margin.
int FittingHeight(const Options& options, const CString& markup) {
  CairoSurface measure(1, 1, options.dpi);
  CDC dc(&measure);
  CMarkupPainter painter;
  const long long bottom =
      painter.Layout(&dc, markup, CTextStyle(), TextRect(options, options.margin), 0);
  return static_cast<int>(std::max<long long>(1, bottom + options.margin));
}

void Paint(Surface& surface, const Options& options, const CString& markup, int height,
           CMarkupPainter& painter) {
  CDC dc(&surface);
  const RECT whole{0, 0, options.width, height};
  dc.FillSolidRect(&whole, options.background);
  painter.Layout(&dc, markup, CTextStyle(), TextRect(options, height), 0);
  if (options.hover >= 0) {
    if (options.hover >= painter.m_arrLinks.GetSize()) {
      throw Failure{"--hover " + std::to_string(options.hover) + ": there are only " +
                    std::to_string(painter.m_arrLinks.GetSize()) + " link pieces"};
    }
    RECT changed{};
    painter.UpdateHover(static_cast<CTextRun*>(painter.m_arrLinks[options.hover]), changed);
  }
  painter.Draw(&dc, RGB(255, 0, 0), 1);
}

void PrintLinks(const CMarkupPainter& painter) {
  for (int i = 0; i < painter.m_arrLinks.GetSize(); ++i) {
    const auto* run = static_cast<const CTextRun*>(painter.m_arrLinks[i]);
    std::printf("%d\t%s\t%d\t%d\t%d\t%d\n", i, run->m_strHref.str().c_str(), run->m_rect.left,
                run->m_rect.top, run->m_rect.right, run->m_rect.bottom);
  }
}

// Written beside the target and renamed into place only when complete.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& target) : m_target(target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    m_path = folder + "/.tessello-render-" + std::to_string(getpid()) + ".tmp";
  }
  ~TemporaryOutput() {
    if (!m_committed) std::remove(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }
  void Commit() {
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
      throw Failure{"cannot write '" + m_target + "': " + std::strerror(errno)};
    }
    m_committed = true;
  }

 private:
  std::string m_target, m_path;
  bool m_committed = false;
};

std::unique_ptr<CairoSurface> CreateSurface(Format format, const std::string& path,
                                            const Options& options, int height) {
  switch (format) {
    case Format::Svg:
      return CairoSurface::CreateSvg(path, options.width, height, options.dpi);
    case Format::Pdf:
      return CairoSurface::CreatePdf(path, options.width, height, options.dpi);
    default:
      return std::make_unique<CairoSurface>(options.width, height, options.dpi);
  }
}

void Render(const Options& options, const CString& markup) {
  const int height = options.height > 0 ? options.height : FittingHeight(options, markup);
  CMarkupPainter painter;
  if (options.output.empty()) {
    CairoSurface measure(1, 1, options.dpi);
    Paint(measure, options, markup, height, painter);
    PrintLinks(painter);
    return;
  }
  const Format format = FormatOf(options.output);
  if (format == Format::Png && height > kMaxImageSide) {
    throw Failure{"the text needs " + std::to_string(height) + " pixels, more than a PNG of " +
                  std::to_string(kMaxImageSide) + " can hold; give --height or use .svg or .pdf"};
  }
  TemporaryOutput output(options.output);
  std::unique_ptr<CairoSurface> surface = CreateSurface(format, output.Path(), options, height);
  if (!surface) throw Failure{"cannot write '" + options.output + "'"};
  Paint(*surface, options, markup, height, painter);
  const bool written = format == Format::Png ? surface->WritePng(output.Path()) : surface->Finish();
  surface.reset();
  if (!written) throw Failure{"cannot write '" + options.output + "'"};
  output.Commit();
  if (options.links) PrintLinks(painter);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    std::string text = ReadInput(options.input);
    if (options.utf8) text = Utf8ToWindows1252(text);
    Render(options, CString(text));
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "tessello-render: %s\n", failure.message.c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tessello-render: out of memory\n");
  }
  return 2;
}
