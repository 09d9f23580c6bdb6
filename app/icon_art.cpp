// The application icon's shapes and the two ways they are drawn: sampled
// into pixels, and written out as SVG.
#include "app/icon_art.h"

#include <algorithm>
#include <cstdio>

namespace icon_art {

namespace {

// Which way a tile's diagonal runs; the lower of its two triangles is dark.
enum class Diagonal { Rising, Falling };

struct TileKind {
  std::uint32_t light, dark;
  Diagonal diagonal;
};

// Red, blue, aqua and yellow tiles with their dark halves maroon, navy, teal
// and olive, the diagonals alternating; tile (row, column) is of kind
// (column - row) mod 4, so that each row is the one above moved one tile on.
constexpr TileKind kKinds[4] = {
    {0xFF0000, 0x800000, Diagonal::Rising},
    {0x0000FF, 0x000080, Diagonal::Falling},
    {0x00FFFF, 0x008080, Diagonal::Rising},
    {0xFFFF00, 0x808000, Diagonal::Falling},
};

constexpr std::uint32_t kFrame = 0x000000;

// A light square with its dark lower triangle painted over it, so that the
// dark half takes the diagonal itself, as in the pixel art the dialog always
// showed, and no seam of the background shows along the diagonal when an SVG
// renderer smooths each shape's edges on its own.
void AddTile(std::vector<Shape>& shapes, const TileKind& kind, double x0, double y0, double side) {
  const Point topLeft{x0, y0}, topRight{x0 + side, y0};
  const Point bottomLeft{x0, y0 + side}, bottomRight{x0 + side, y0 + side};
  shapes.push_back({{topLeft, topRight, bottomRight, bottomLeft}, kind.light});
  if (kind.diagonal == Diagonal::Rising) {
    shapes.push_back({{topRight, bottomRight, bottomLeft}, kind.dark});
  } else {
    shapes.push_back({{topLeft, bottomRight, bottomLeft}, kind.dark});
  }
}

// A black square of `side` units, and `tiles` x `tiles` tiles of `tileSide`
// units from (origin, origin) inside its frame.
Art TiledArt(int side, int tiles, int tileSide, int origin) {
  Art art{side, {{{{0, 0}, {1.0 * side, 0}, {1.0 * side, 1.0 * side}, {0, 1.0 * side}}, kFrame}}};
  for (int row = 0; row < tiles; ++row) {
    for (int column = 0; column < tiles; ++column) {
      const TileKind& kind = kKinds[((column - row) % 4 + 4) % 4];
      AddTile(art.shapes, kind, origin + column * tileSide, origin + row * tileSide, tileSide);
    }
  }
  return art;
}

// Inside or on the edge of a convex polygon: no edge has the point strictly
// on its outer side, whichever way the corners turn.
bool Holds(const Shape& shape, Point p) {
  bool left = false, right = false;
  const size_t n = shape.corners.size();
  for (size_t i = 0; i < n; ++i) {
    const Point a = shape.corners[i], b = shape.corners[(i + 1) % n];
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    left = left || cross > 0;
    right = right || cross < 0;
  }
  return !(left && right);
}

// The colour of the topmost shape that holds the point; clear outside all.
std::uint32_t Sample(const Art& art, Point p) {
  for (auto shape = art.shapes.rbegin(); shape != art.shapes.rend(); ++shape) {
    if (Holds(*shape, p)) return 0xFF000000u | shape->rgb;
  }
  return 0;
}

// The mean of samples x samples points spread evenly over pixel (x, y), one
// channel at a time.
std::uint32_t Pixel(const Art& art, int x, int y, int samples) {
  std::uint32_t sums[4] = {};
  for (int j = 0; j < samples; ++j) {
    for (int i = 0; i < samples; ++i) {
      const std::uint32_t argb = Sample(art, {x + (i + 0.5) / samples, y + (j + 0.5) / samples});
      for (int channel = 0; channel < 4; ++channel) sums[channel] += (argb >> (8 * channel)) & 0xFF;
    }
  }
  const std::uint32_t count = static_cast<std::uint32_t>(samples * samples);
  std::uint32_t argb = 0;
  for (int channel = 0; channel < 4; ++channel) {
    argb |= ((sums[channel] + count / 2) / count) << (8 * channel);
  }
  return argb;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Colour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

}  // namespace

Art ArtFor(int size) {
  const int tiles = size < 24 ? 2 : 5;
  const int frame = std::max(1, size / 32);
  const int tileSide = (size - 2 * frame) / tiles;
  return TiledArt(size, tiles, tileSide, (size - tiles * tileSide) / 2);
}

const Art& ScalableArt() {
  static const Art art = ArtFor(32);
  return art;
}

std::vector<std::uint32_t> Rasterize(const Art& art) {
  const int samples = art.side < 48 ? 1 : 4;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(art.side) * static_cast<size_t>(art.side));
  for (int y = 0; y < art.side; ++y) {
    for (int x = 0; x < art.side; ++x) pixels.push_back(Pixel(art, x, y, samples));
  }
  return pixels;
}

std::string Svg(const Art& art) {
  const std::string side = std::to_string(art.side);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
  for (const Shape& shape : art.shapes) {
    svg += "  <path fill=\"" + Colour(shape.rgb) + "\" d=\"";
    for (size_t i = 0; i < shape.corners.size(); ++i) {
      svg += (i == 0 ? "M" : " L") + Number(shape.corners[i].x) + " " + Number(shape.corners[i].y);
    }
    svg += " Z\"/>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace icon_art
