// Windows-1252 tables. Only 0x80-0x9F differ from Latin-1, so only they are listed.
#include "platform/draw/cp1252.h"

namespace cp1252 {
namespace {

constexpr std::int32_t kHigh[32] = {
    0x20AC, kNone,  0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNone,  0x017D, kNone,   // 0x88
    kNone,  0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNone,  0x017E, 0x0178,  // 0x98
};

}  // namespace

std::int32_t ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

std::int32_t FromUnicode(std::uint32_t codePoint) {
  // C1 controls are not in the code page: their bytes carry other characters.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<std::int32_t>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] != kNone && static_cast<std::uint32_t>(kHigh[i]) == codePoint) return 0x80 + i;
  }
  return kNone;
}

}  // namespace cp1252
