// Writes the demo's desktop icons from its icon art: PNGs of the sizes asked
// for, and the scalable SVG, so that the installed icons and the dialog's
// own are drawn from one description.
//
// usage: tessello-icon-export {SIZE OUT.png | scalable OUT.svg} ...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/icon_art.h"
#include "platform/draw/surface_cairo.h"

namespace {

bool ExportPng(int size, const std::string& path) {
  const auto pixels = icon_art::Rasterize(icon_art::ArtFor(size));
  CairoSurface surface(size, size, 96, CairoSurface::Background::Transparent);
  surface.DrawPixels(0, 0, size, size, pixels.data());
  return surface.WritePng(path);
}

bool ExportSvg(const std::string& path) {
  const std::string svg = icon_art::Svg(icon_art::ScalableArt());
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  return std::fclose(file) == 0 && written;
}

// A PNG size in pixels, or 0 when `text` is none.
int SizeOf(const char* text) {
  char* end = nullptr;
  const long size = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && size > 0 && size <= 1024 ? static_cast<int>(size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: tessello-icon-export {SIZE OUT.png | scalable OUT.svg} ...\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string kind = argv[i], path = argv[i + 1];
    const int size = SizeOf(argv[i]);
    if (kind != "scalable" && size == 0) {
      std::fprintf(stderr, "tessello-icon-export: bad size '%s'\n", argv[i]);
      return 2;
    }
    if (!(size ? ExportPng(size, path) : ExportSvg(path))) {
      std::fprintf(stderr, "tessello-icon-export: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
