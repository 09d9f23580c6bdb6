// The application icon, drawn by us as shapes: a tessellation of triangles in
// colours of the classic 16-colour palette, whole tiles inside a black frame.
// The dialog's icon images, the installed PNGs of every size and the scalable
// SVG are all made from these shapes. No toolkit or drawing library here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon_art {

struct Point {
  double x, y;
};

// A convex polygon in one colour, 0xRRGGBB. It holds its own edges.
struct Shape {
  std::vector<Point> corners;
  std::uint32_t rgb;
};

// Shapes on a square of `side` units, each painted over the ones before it.
struct Art {
  int side;
  std::vector<Shape> shapes;
};

// The art drawn at `size` px, its tiles whole pixels: two tiles a side under
// 24 px, where five would shrink to smudges of three pixels, five from 24 px
// on; the frame at least 1 px and 1/32 of the side, a pixel left over going
// to its right and bottom.
Art ArtFor(int size);
// The art at 32 units, which the SVG scales.
const Art& ScalableArt();

// `art.side` x `art.side` pixels, 0xAARRGGBB, rows top down. Under 48 px the
// icon is pixel art: a pixel takes the colour of the last shape that holds
// its centre. From 48 px on a pixel is the mean of 4 x 4 such samples, so
// that the long diagonals are smooth.
std::vector<std::uint32_t> Rasterize(const Art& art);

// The art as a standalone SVG document of `side` x `side` units.
std::string Svg(const Art& art);

}  // namespace icon_art
