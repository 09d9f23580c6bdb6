// tessello-render's option parsing on any arguments: the input split at NUL
// bytes is the argument list. Parsing never crashes, and options it accepts
// are within the ranges the renderer relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/surface_cairo.h"
#include "tools/render_options.h"

namespace {

bool Within(int value, int low, int high) { return value >= low && value <= high; }

bool Consistent(const render::Options& o) {
  const int side = CairoSurface::kMaxSide;
  if (!Within(o.width, 1, side) || !Within(o.dpi, 1, 10000) || !Within(o.margin, 0, side)) {
    return false;
  }
  if (o.height != -1 && !Within(o.height, 1, side)) return false;
  if (o.codePage != CP_UTF8 && o.codePage != CP_WINDOWS_1252) return false;
  if (o.output.empty() != (o.format == render::Format::None)) return false;
  if (o.output.empty() && !o.links) return false;
  if (o.format == render::Format::Pdf) return Within(o.pageHeight, 1, side) && o.height == -1;
  return o.pageHeight == -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0) args.push_back(current);
  const render::ParsedOptions parsed = render::ParseOptions(args);
  const bool ended = parsed.options.help || parsed.options.version;  // nothing else was read
  if (parsed.error.empty() && !ended && !Consistent(parsed.options)) {
    __builtin_trap();
  }
  return 0;
}
