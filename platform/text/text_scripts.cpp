/*
 * Answers questions about single characters from ICU's property tables: whether one glyph per
 * character would draw them wrongly, whether they are invisible by default, and whether they show
 * in colour. No call keeps state or needs another to have run first. The shaping test builds on
 * the ignorable test, and the colour test for a cluster falls back on the one for a character.
 */
#include "platform/text/text_scripts.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <iterator>

namespace text_scripts {
namespace {

// Scripts written left to right whose letters change form, reorder or stack
// with their neighbours, so that a glyph per character would be wrong.
constexpr UScriptCode kShapedScripts[] = {
    USCRIPT_DEVANAGARI, USCRIPT_BENGALI,  USCRIPT_GURMUKHI, USCRIPT_GUJARATI,  USCRIPT_ORIYA,
    USCRIPT_TAMIL,      USCRIPT_TELUGU,   USCRIPT_KANNADA,  USCRIPT_MALAYALAM, USCRIPT_SINHALA,
    USCRIPT_THAI,       USCRIPT_LAO,      USCRIPT_TIBETAN,  USCRIPT_MYANMAR,   USCRIPT_KHMER,
    USCRIPT_MONGOLIAN,  USCRIPT_JAVANESE, USCRIPT_BALINESE, USCRIPT_LANNA,     USCRIPT_TAI_VIET,
};

bool IsMark(char32_t code) {
  const int8_t kind = u_charType(static_cast<UChar32>(code));
  return kind == U_NON_SPACING_MARK || kind == U_COMBINING_SPACING_MARK || kind == U_ENCLOSING_MARK;
}

}  // namespace

bool NeedsShaping(char32_t code) {
  if (code < 0x300) return false;  // Latin, its supplement and extensions: one glyph each
  // Tested before the script, since many of these, such as U+0301 and U+200D, have the script
  // Inherited, which the tests below would not catch.
  if (IsMark(code) || IsDefaultIgnorable(code)) return true;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(code), &status);
  if (U_FAILURE(status)) return false;
  return uscript_isRightToLeft(script) ||
         std::find(std::begin(kShapedScripts), std::end(kShapedScripts), script) !=
             std::end(kShapedScripts);
}

bool IsDefaultIgnorable(char32_t code) {
  return u_hasBinaryProperty(static_cast<UChar32>(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool PrefersColour(char32_t code) {
  return u_hasBinaryProperty(static_cast<UChar32>(code), UCHAR_EMOJI_PRESENTATION);
}

bool PrefersColour(const std::u32string& cluster) {
  constexpr char32_t kText = 0xFE0E, kEmoji = 0xFE0F;
  // The emoji selector is looked for first, so it wins if a cluster holds both. U+2764 U+FE0F
  // gives true, U+2764 alone false.
  if (cluster.find(kEmoji) != std::u32string::npos) return true;
  if (cluster.find(kText) != std::u32string::npos) return false;
  return !cluster.empty() && PrefersColour(cluster[0]);
}

}  // namespace text_scripts
