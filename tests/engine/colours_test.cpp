/*
 * Checks LookupNamedColour, which maps a colour name to its "#RRGGBB" text or to null, against the
 * table restated below. Lookup turns either result into a string, so hits and misses compare by
 * content. One test asks for the table's names in four spellings, and two more pin chosen misses
 * and the exact text of chosen hits. The last test feeds a large generated set of near-names to
 * both Lookup and LinearLookup, a plain scan of the same table, and demands equal answers. The
 * tests share only constant data, so they can run in any order.
 */
#include "engine/colours.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/mbstring.h"

namespace {

// One row of the expected table. The name is matched without regard to case, but the colour is
// compared character by character, so the case of its hex digits matters.
struct ColourCase {
  const char* name;
  const char* colour;
};

// The published table, restated here as data so the lookup is checked against
// an independent copy.
const ColourCase kTable[] = {
    {"AliceBlue", "#F0F8FF"},
    {"AntiqueWhite", "#FAEBD7"},
    {"Aqua", "#00FFFF"},
    {"Aquamarine", "#7FFFD4"},
    {"Azure", "#F0FFFF"},
    {"Beige", "#F5F5DC"},
    {"Black", "#000000"},
    {"BlanchedAlmond", "#FFEBCD"},
    {"Blue", "#0000FF"},
    {"BlueViolet", "#8A2BE2"},
    {"Brown", "#A52A2A"},
    {"Bisque", "#FFE4C4"},
    {"BurlyWood", "#DEB887"},
    {"CadetBlue", "#5F9EA0"},
    {"Chartreuse", "#7FFF00"},
    {"Chocolate", "#D2691E"},
    {"Coral", "#FF7F50"},
    {"CornflowerBlue", "#6495ED"},
    {"CornSilk", "#FFF8DC"},
    {"Crimson", "#DC143C"},
    {"Cyan", "#00FFFF"},
    {"DarkBlue", "#00008B"},
    {"DarkCyan", "#008B8B"},
    {"DarkGoldenrod", "#B8860B"},
    {"DarkGray", "#A9A9A9"},
    {"DarkGreen", "#006400"},
    {"DarkKhaki", "#BDB76B"},
    {"DarkMagenta", "#8B008B"},
    {"DarkOliveGreen", "#556B2F"},
    {"DarkOrange", "#FF8C00"},
    {"DarkOrchid", "#9932CC"},
    {"DarkRed", "#8B0000"},
    {"DarkSalmon", "#E9967A"},
    {"DarkSeaGreen", "#8FBC8F"},
    {"DarkSlateBlue", "#483D8B"},
    {"DarkSlateGray", "#2F4F4F"},
    {"DarkTurquoise", "#00CED1"},
    {"DarkViolet", "#9400D3"},
    {"DeepPink", "#FF1493"},
    {"DeepSkyBlue", "#00BFFF"},
    {"DimGray", "#696969"},
    {"DodgerBlue", "#1E90FF"},
    {"FireBrick", "#B22222"},
    {"FloralWhite", "#FFFAF0"},
    {"ForestGreen", "#228B22"},
    {"Fuchsia", "#FF00FF"},
    {"Gainsboro", "#DCDCDC"},
    {"GhostWhite", "#F8F8FF"},
    {"Gold", "#FFD700"},
    {"Goldenrod", "#DAA520"},
    {"Gray", "#808080"},
    {"Green", "#008000"},
    {"GreenYellow", "#ADFF2F"},
    {"Honeydew", "#F0FFF0"},
    {"HotPink", "#FF69B4"},
    {"IndianRed", "#CD5C5C"},
    {"Indigo", "#4B0082"},
    {"Ivory", "#FFFFF0"},
    {"Khaki", "#F0E86C"},
    {"Lavender", "#E6E6FA"},
    {"LavenderBlush", "#FFF0F5"},
    {"LawnGreen", "#7CFC00"},
    {"LemonChiffon", "#FFFACD"},
    {"LightBlue", "#ADD8E6"},
    {"LightCoral", "#F08080"},
    {"LightCyan", "#E0FFFF"},
    {"LightGoldenrodYellow", "#FAFAD2"},
    {"LightGray", "#D3D3D3"},
    {"LightGreen", "#90EE90"},
    {"LightPink", "#FFB6C1"},
    {"LightSalmon", "#FFA07A"},
    {"LightSkyBlue", "#87CEFA"},
    {"LightSeaGreen", "#20B2AA"},
    {"LightSlateGray", "#778899"},
    {"LightSteelBlue", "#B0C4DE"},
    {"LightYellow", "#FFFFE0"},
    {"Lime", "#00FF00"},
    {"LimeGreen", "#32CD32"},
    {"Linen", "#FAF0E6"},
    {"Magenta", "#FF00FF"},
    {"Maroon", "#800000"},
    {"MediumAquamarine", "#66CDAA"},
    {"MediumBlue", "#0000CD"},
    {"MediumOrchid", "#BA55D3"},
    {"MediumPurple", "#9370DB"},
    {"MediumSeaGreen", "#3CB371"},
    {"MediumSlateBlue", "#7B68EE"},
    {"MediumSpringGreen", "#00FA9A"},
    {"MediumTurquoise", "#48D1CC"},
    {"MediumVioletRed", "#C71585"},
    {"MidnightBlue", "#191970"},
    {"MintCream", "#F5FFFA"},
    {"MistyRose", "#FFE4E1"},
    {"Mocassin", "#FFE4B5"},
    {"NavajoWhite", "#FFDEAD"},
    {"Navy", "#000080"},
    {"OldLace", "#FDF5E6"},
    {"Olive", "#808000"},
    {"OliveDrab", "#6B8E23"},
    {"Orange", "#FFA500"},
    {"OrangeRed", "#FF4500"},
    {"Orchid", "#DA70D6"},
    {"PaleGoldenrod", "#EEE8AA"},
    {"PaleGreen", "#98FB98"},
    {"PaleTurquoise", "#AFEEEE"},
    {"PaleVioletRed", "#DB7093"},
    {"PapayaWhip", "#FFEFD5"},
    {"PeachPuff", "#FFDAB9"},
    {"Peru", "#CD853F"},
    {"Pink", "#FFC0CB"},
    {"Plum", "#DDA0DD"},
    {"PowderBlue", "#B0E0E6"},
    {"Purple", "#800080"},
    {"Red", "#FF0000"},
    {"RosyBrown", "#BC8F8F"},
    {"RoyalBlue", "#4169E1"},
    {"SaddleBrown", "#8b4513"},
    {"Salmon", "#FA8072"},
    {"SandyBrown", "#F4A460"},
    {"SeaGreen", "#2E8B57"},
    {"SeaShell", "#FFF5EE"},
    {"Sienna", "#A0522D"},
    {"Silver", "#C0C0C0"},
    {"SpringGreen", "#00FF7F"},
    {"SkyBlue", "#87CEEB"},
    {"SlateBlue", "#6A5ACD"},
    {"SlateGray", "#708090"},
    {"Snow", "#FFFAFA"},
    {"SteelBlue", "#4682B4"},
    {"Tan", "#D2B48C"},
    {"Teal", "#008080"},
    {"Tomato", "#FF6347"},
    {"Turquoise", "#40E0D0"},
    {"Thistle", "#D8BFD8"},
    {"Violet", "#EE82EE"},
    {"Wheat", "#F5DEB3"},
    {"White", "#FFFFFF"},
    {"WhiteSmoke", "#F5F5F5"},
    {"Yellow", "#FFFF00"},
    {"YellowGreen", "#9ACD32"},
};

// A miss prints as "(miss)" so that failures read as text on both sides.
std::string Shown(const char* colour) { return colour ? colour : "(miss)"; }

// Returning a std::string makes EXPECT_EQ compare characters; two raw const char* results would be
// compared by address.
std::string Lookup(const std::string& value) { return Shown(LookupNamedColour(value.c_str())); }

// The reference: every entry of the table, one after the other.
std::string LinearLookup(const std::string& value) {
  // Scans in table order and returns at the first match, so the result does not depend on the
  // entries being sorted.
  for (const ColourCase& entry : kTable) {
    // The comparison covers both strings to their ends, so "Reds" and "Red " do not match "Red",
    // while "rED" does.
    if (_mbsicmp(reinterpret_cast<const unsigned char*>(value.c_str()),
                 reinterpret_cast<const unsigned char*>(entry.name)) == 0) {
      return entry.colour;
    }
  }
  // A miss gives the same text as a miss in Lookup, which lets the two results be compared
  // directly.
  return Shown(nullptr);
}

std::string Upper(std::string text) {
  // The inner cast is needed because std::toupper is undefined for negative values other than EOF,
  // and a plain char may be negative.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Every letter with its case flipped: "AliceBlue" becomes "aLICEbLUE".
std::string Flipped(std::string text) {
  for (char& ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Characters that are not letters go through std::toupper and come out unchanged.
    ch = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
  }
  return text;
}

// One process for the whole table: a case per colour would start 140 of them.
TEST(NamedColourLookup, EveryEntryResolvesInEveryCase) {
  for (const ColourCase& entry : kTable) {
    // The braced list lives until the loop ends, so the reference to each spelling stays valid.
    // For "Red" the spellings are "Red", "RED", "red" and "rED".
    for (const std::string& spelling :
         {std::string(entry.name), Upper(entry.name), Lower(entry.name), Flipped(entry.name)}) {
      EXPECT_EQ(Lookup(spelling), entry.colour) << spelling;
    }
  }
}

// A miss must be a null result, seen here as "(miss)". "Moccasin" belongs in this list because the
// table spells that name "Mocassin".
TEST(NamedColourLookup, MissesEverythingThatIsNotAWholeName) {
  const char* const misses[] = {// The pivot words split the table but are no colours themselves.
                                "Light", "Deep", "Dark", "Pale", "Medium", "Sea",
                                // Nothing is trimmed, and digits are left to the caller.
                                "", "#FF0000", "#ff0000", "Red ", " Red", "\tRed", "Red\r\n",
                                // Prefixes and extensions.
                                "R", "Re", "Reds", "LightGoldenrodYello", "LightGoldenrodYellows",
                                "CornSil", "YellowGreenX", "Aliceblue2",
                                // One letter off.
                                "Moccasin", "Mocasin", "Rad", "Grey", "DarkGrey", "LightGrey",
                                "Fuschia", "Cyam", "Yelow", "Aqva", "Zed", "A", "Z"};
  // The quotes in the message make blanks, tabs and the empty string visible in a failure.
  for (const char* value : misses) EXPECT_EQ(Lookup(value), Shown(nullptr)) << '"' << value << '"';
}

TEST(NamedColourLookup, SharedColoursAndLowerCaseDigitsAreAsWritten) {
  EXPECT_EQ(Lookup("Aqua"), Lookup("Cyan"));
  EXPECT_EQ(Lookup("Fuchsia"), Lookup("MAGENTA"));
  // The stored text must come back untouched: "#8B4513" would fail here although it is the same
  // colour.
  EXPECT_EQ(Lookup("saddlebrown"), "#8b4513");
  EXPECT_EQ(Lookup("Khaki"), "#F0E86C");
}

// Names, their neighbours in the order, and random words around the pivots.
std::vector<std::string> GeneratedValues() {
  std::vector<std::string> values;
  for (const ColourCase& entry : kTable) {
    const std::string name = entry.name;
    // The bounds include both ends: "Red" gives "", "R", "Re" and "Red". The full name at n ==
    // size guarantees one hit for each table entry, which the count at the end of the comparison
    // test relies on.
    for (size_t n = 0; n <= name.size(); ++n) values.push_back(name.substr(0, n));
    values.push_back(name + "a");
    values.push_back(name + "z");
    // Moves one character at a time to its neighbour in the character set: "Red" gives "Qed",
    // "Sed", "Rdd", "Rfd", "Rec" and "Ree". These sort close to the real name, where a wrong turn
    // in an ordered search would show.
    for (size_t i = 0; i < name.size(); ++i) {
      for (int delta : {-1, 1}) {
        std::string near = name;
        near[i] = static_cast<char>(near[i] + delta);
        values.push_back(near);
      }
    }
  }
  // The fixed seed and the plain remainders below yield the same values on each run, so a failure
  // can be reproduced.
  std::mt19937 random(20240611);
  const std::string prefixes[] = {"",    "Dar",    "Dark", "Dea",  "Deep", "Lig", "Light",
                                  "Med", "Medium", "Pal",  "Pale", "Se",   "Sea", "Sf"};
  // '@', '[', '`' and '{' sit just outside the letter ranges. '@' and '`' differ by 0x20, as do
  // '[' and '{', so case folding that merely flips that bit would wrongly treat them as equal.
  const std::string alphabet = "abcdeghiklmnoprstuvwyABCDEGHKLMNOPRSTUVWY@[`{ #";
  for (int i = 0; i < 5000; ++i) {
    std::string value = prefixes[random() % std::size(prefixes)];
    // The length is 0 to 7; at 0 the bare prefix is tested, for example "Dark" or "".
    const int length = static_cast<int>(random() % 8);
    for (int k = 0; k < length; ++k) value += alphabet[random() % alphabet.size()];
    values.push_back(value);
  }
  return values;
}

TEST(NamedColourLookup, GroupsHideNothingThatALinearSearchFinds) {
  int hits = 0;
  for (const std::string& value : GeneratedValues()) {
    const std::string expected = LinearLookup(value);
    // ASSERT stops at the first disagreement, so one fault does not print thousands of failures.
    ASSERT_EQ(Lookup(value), expected) << '"' << value << '"';
    // The comparison adds 1 for a hit and 0 for a miss; repeated values count again.
    hits += expected != Shown(nullptr);
  }
  // The generated values must include hits, or the comparison proves little.
  EXPECT_GE(hits, static_cast<int>(std::size(kTable)));
}

}  // namespace
