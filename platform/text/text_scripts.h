// What drawing needs to know of a character beyond its glyph: whether its
// script shapes letters by their neighbours or writes right to left, and
// whether it is invisible by default. Only this unit and text_boundaries
// include ICU's headers.
#pragma once

#include <string>

namespace text_scripts {

// True for characters whose glyphs depend on the characters around them or
// whose run is written right to left: combining marks, joiners and variation
// selectors, and the letters of right-to-left, Indic and South-East Asian
// scripts. A text of other characters draws as one glyph per character.
bool NeedsShaping(char32_t code);

// Default-ignorable code points (joiners, variation selectors, tags): a font
// need not have them, they draw as nothing unless a font's shaping uses them.
bool IsDefaultIgnorable(char32_t code);

// Whether a character shows as a colour emoji by default (Unicode's
// Emoji_Presentation), and a cluster: U+FE0F asks for the emoji form, U+FE0E
// for the text form, otherwise its first character decides.
bool PrefersColour(char32_t code);
bool PrefersColour(const std::u32string& cluster);

}  // namespace text_scripts
