// Writes the images of the demo's icon group as PNG files, so that the
// installed desktop icon is the very icon the dialog shows.
//
// usage: tessello-icon-export SIZE OUT.png [SIZE OUT.png ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/resource.h"
#include "app/resources.h"
#include "platform/draw/surface_cairo.h"
#include "platform/window/resources.h"

namespace {

bool Export(HICON icon, int size, const std::string& path) {
  const IconImage* image = IconImageFor(icon, size);
  // The nearest image would do for a window, but an installed icon of the
  // wrong size would be misfiled in the theme.
  if (!image || image->width != size || image->height != size) {
    std::fprintf(stderr, "tessello-icon-export: the icon group has no %dx%d image\n", size, size);
    return false;
  }
  CairoSurface surface(size, size, 96, CairoSurface::Background::Transparent);
  surface.DrawPixels(0, 0, image->width, image->height, image->pixels.data());
  if (!surface.WritePng(path)) {
    std::fprintf(stderr, "tessello-icon-export: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: tessello-icon-export SIZE OUT.png [SIZE OUT.png ...]\n");
    return 2;
  }
  RegisterDemoResources();
  const HICON icon = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDI_APP), RT_GROUP_ICON),
                               MAKEINTRESOURCEA(IDI_APP));
  if (!icon) {
    std::fprintf(stderr, "tessello-icon-export: the icon group is not registered\n");
    return 1;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != '\0' || size <= 0 || size > 256) {
      std::fprintf(stderr, "tessello-icon-export: bad size '%s'\n", argv[i]);
      return 2;
    }
    if (!Export(icon, static_cast<int>(size), argv[i + 1])) return 1;
  }
  return 0;
}
