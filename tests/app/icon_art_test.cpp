// The icon art: at the dialog's own sizes it is the pixel art the dialog has
// always shown, and the larger sizes are the same picture.
#include "app/icon_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The 32 px and 16 px icons as they were drawn by hand, one palette index of
// the classic 16 colours per pixel.
// clang-format off
const std::vector<const char*> kPixelArt32 = {
    "00000000000000000000000000000000",
    "09999914CCCCCEEEEE63BBBBB9999910",
    "099991144CCCCEEEE6633BBBB9999110",
    "0999111444CCCEEE666333BBB9991110",
    "09911114444CCEE66663333BB9911110",
    "091111144444CE6666633333B9111110",
    "01111114444446666663333331111110",
    "03BBBBB9999914CCCCCEEEEE63BBBBB0",
    "033BBBB99991144CCCCEEEE6633BBBB0",
    "0333BBB999111444CCCEEE666333BBB0",
    "03333BB9911114444CCEE66663333BB0",
    "033333B91111144444CE6666633333B0",
    "03333331111114444446666663333330",
    "0EEEEE63BBBBB9999914CCCCCEEEEE60",
    "0EEEE6633BBBB99991144CCCCEEEE660",
    "0EEE666333BBB999111444CCCEEE6660",
    "0EE66663333BB9911114444CCEE66660",
    "0E6666633333B91111144444CE666660",
    "06666663333331111114444446666660",
    "04CCCCCEEEEE63BBBBB9999914CCCCC0",
    "044CCCCEEEE6633BBBB99991144CCCC0",
    "0444CCCEEE666333BBB999111444CCC0",
    "04444CCEE66663333BB9911114444CC0",
    "044444CE6666633333B91111144444C0",
    "04444446666663333331111114444440",
    "09999914CCCCCEEEEE63BBBBB9999910",
    "099991144CCCCEEEE6633BBBB9999110",
    "0999111444CCCEEE666333BBB9991110",
    "09911114444CCEE66663333BB9911110",
    "091111144444CE6666633333B9111110",
    "01111114444446666663333331111110",
    "00000000000000000000000000000000",
};

const std::vector<const char*> kPixelArt16 = {
    "0000000000000000",
    "099999914CCCCCC0",
    "0999991144CCCCC0",
    "09999111444CCCC0",
    "099911114444CCC0",
    "0991111144444CC0",
    "09111111444444C0",
    "0111111144444440",
    "03BBBBBB99999910",
    "033BBBBB99999110",
    "0333BBBB99991110",
    "03333BBB99911110",
    "033333BB99111110",
    "0333333B91111110",
    "0333333311111110",
    "0000000000000000",
};
// clang-format on

// The classic palette, as 0xRRGGBB.
constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

std::uint32_t Opaque(char digit) {
  const int index = digit <= '9' ? digit - '0' : digit - 'A' + 10;
  return 0xFF000000u | kPalette[index];
}

TEST(IconArtTest, TheDialogsSizesAreItsPixelArt) {
  for (const auto& rows : {kPixelArt16, kPixelArt32}) {
    const int size = static_cast<int>(rows.size());
    const icon_art::Art art = icon_art::ArtFor(size);
    ASSERT_EQ(art.side, size);
    const std::vector<std::uint32_t> pixels = icon_art::Rasterize(art);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size));
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (pixels[static_cast<size_t>(y * size + x)] != Opaque(rows[y][x])) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << size << " px";
  }
}

// Wherever the 32 px icon is flat (a pixel of the colour of its four
// neighbours), the icons of whole multiples of 32 have that colour in the
// middle of the pixel's block: the same picture, only finer.
TEST(IconArtTest, LargerSizesAreThe32PixelPictureScaled) {
  const std::vector<std::uint32_t> small = icon_art::Rasterize(icon_art::ArtFor(32));
  auto smallAt = [&small](int x, int y) { return small[static_cast<size_t>(y * 32 + x)]; };
  for (int size : {64, 128, 256}) {
    const std::vector<std::uint32_t> large = icon_art::Rasterize(icon_art::ArtFor(size));
    ASSERT_EQ(large.size(), static_cast<size_t>(size * size));
    const int block = size / 32;
    int flat = 0, wrong = 0;
    for (int y = 1; y < 31; ++y) {
      for (int x = 1; x < 31; ++x) {
        const std::uint32_t colour = smallAt(x, y);
        if (smallAt(x - 1, y) != colour || smallAt(x + 1, y) != colour ||
            smallAt(x, y - 1) != colour || smallAt(x, y + 1) != colour)
          continue;
        ++flat;
        const int middle = (y * block + block / 2) * size + x * block + block / 2;
        if (large[static_cast<size_t>(middle)] != colour) ++wrong;
      }
    }
    EXPECT_GT(flat, 200) << size << " px";  // each tile has a flat inside
    EXPECT_EQ(wrong, 0) << size << " px";
  }
}

// 48 px is no multiple of 32: its tiles are still whole pixels, so no pixel
// in a tile's straight edge is a blend of two tiles or of a tile and the frame.
TEST(IconArtTest, FortyEightPixelsKeepWholeTilesInTheFrame) {
  const std::vector<std::uint32_t> pixels = icon_art::Rasterize(icon_art::ArtFor(48));
  auto at = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * 48 + x)]; };
  // The frame: 1 px at the top and left, the pixel left over at the bottom and right.
  for (int i = 0; i < 48; ++i) {
    for (int edge : {0, 46, 47}) {
      EXPECT_EQ(at(i, edge), 0xFF000000u) << i << "," << edge;
      EXPECT_EQ(at(edge, i), 0xFF000000u) << edge << "," << i;
    }
  }
  // Tiles of 9 px from (1, 1): the top row of the top-left tile is red up to
  // the pixel its rising diagonal crosses; the next tile, from x = 10, is blue
  // right of its falling diagonal and navy left of it, unblended at x = 10.
  for (int x = 1; x < 9; ++x) EXPECT_EQ(at(x, 1), 0xFFFF0000u) << x;
  EXPECT_EQ(at(10, 2), 0xFF000080u);
  EXPECT_EQ(at(11, 1), 0xFF0000FFu);
}

}  // namespace
