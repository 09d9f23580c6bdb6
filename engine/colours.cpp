/*
 * Turns a colour name into its hexadecimal text by a search in two steps. ChooseGroup compares the
 * value with a few pivot words to find the one group that could hold it, and LookupNamedColour
 * then goes through that group entry by entry. Both steps must use the same case-blind order,
 * CompareNoCase, or a name could be sought in the wrong group. The tables are constant, so lookups
 * share no changing state.
 */
#include "engine/colours.h"

#include <iterator>

namespace {

// Both pointers lead to string literals, so the colour handed out by the lookup stays valid for
// the whole run and is not to be freed.
struct NamedColour {
  const char* name;
  const char* colour;
};

// A half-open range: `end` points one past the last entry and is not read.
struct ColourGroup {
  const NamedColour* begin;
  const NamedColour* end;
};

// Seven groups split at the pivot words used by ChooseGroup. Every name sorts
// into its own group, so the split never hides an entry. Inside a group the
// order is the table's own, which is not strictly alphabetical.
const NamedColour kBeforeDark[] = {
    {"AliceBlue", "#F0F8FF"},  {"AntiqueWhite", "#FAEBD7"},   {"Aqua", "#00FFFF"},
    {"Aquamarine", "#7FFFD4"}, {"Azure", "#F0FFFF"},          {"Beige", "#F5F5DC"},
    {"Black", "#000000"},      {"BlanchedAlmond", "#FFEBCD"}, {"Blue", "#0000FF"},
    {"BlueViolet", "#8A2BE2"}, {"Brown", "#A52A2A"},          {"Bisque", "#FFE4C4"},
    {"BurlyWood", "#DEB887"},  {"CadetBlue", "#5F9EA0"},      {"Chartreuse", "#7FFF00"},
    {"Chocolate", "#D2691E"},  {"Coral", "#FF7F50"},          {"CornflowerBlue", "#6495ED"},
    {"CornSilk", "#FFF8DC"},   {"Crimson", "#DC143C"},        {"Cyan", "#00FFFF"},
};

// A new name must go where ChooseGroup would send it, not where it reads best; put elsewhere it
// compiles but is not found.
const NamedColour kDark[] = {
    {"DarkBlue", "#00008B"},      {"DarkCyan", "#008B8B"},       {"DarkGoldenrod", "#B8860B"},
    {"DarkGray", "#A9A9A9"},      {"DarkGreen", "#006400"},      {"DarkKhaki", "#BDB76B"},
    {"DarkMagenta", "#8B008B"},   {"DarkOliveGreen", "#556B2F"}, {"DarkOrange", "#FF8C00"},
    {"DarkOrchid", "#9932CC"},    {"DarkRed", "#8B0000"},        {"DarkSalmon", "#E9967A"},
    {"DarkSeaGreen", "#8FBC8F"},  {"DarkSlateBlue", "#483D8B"},  {"DarkSlateGray", "#2F4F4F"},
    {"DarkTurquoise", "#00CED1"}, {"DarkViolet", "#9400D3"},
};

const NamedColour kDeepToLight[] = {
    {"DeepPink", "#FF1493"},     {"DeepSkyBlue", "#00BFFF"},   {"DimGray", "#696969"},
    {"DodgerBlue", "#1E90FF"},   {"FireBrick", "#B22222"},     {"FloralWhite", "#FFFAF0"},
    {"ForestGreen", "#228B22"},  {"Fuchsia", "#FF00FF"},       {"Gainsboro", "#DCDCDC"},
    {"GhostWhite", "#F8F8FF"},   {"Gold", "#FFD700"},          {"Goldenrod", "#DAA520"},
    {"Gray", "#808080"},         {"Green", "#008000"},         {"GreenYellow", "#ADFF2F"},
    {"Honeydew", "#F0FFF0"},     {"HotPink", "#FF69B4"},       {"IndianRed", "#CD5C5C"},
    {"Indigo", "#4B0082"},       {"Ivory", "#FFFFF0"},         {"Khaki", "#F0E86C"},
    {"Lavender", "#E6E6FA"},     {"LavenderBlush", "#FFF0F5"}, {"LawnGreen", "#7CFC00"},
    {"LemonChiffon", "#FFFACD"},
};

// Lime, Linen, Magenta and Maroon belong here too, as they sort after Light and before Medium.
const NamedColour kLightToMedium[] = {
    {"LightBlue", "#ADD8E6"},      {"LightCoral", "#F08080"},
    {"LightCyan", "#E0FFFF"},      {"LightGoldenrodYellow", "#FAFAD2"},
    {"LightGray", "#D3D3D3"},      {"LightGreen", "#90EE90"},
    {"LightPink", "#FFB6C1"},      {"LightSalmon", "#FFA07A"},
    {"LightSkyBlue", "#87CEFA"},   {"LightSeaGreen", "#20B2AA"},
    {"LightSlateGray", "#778899"}, {"LightSteelBlue", "#B0C4DE"},
    {"LightYellow", "#FFFFE0"},    {"Lime", "#00FF00"},
    {"LimeGreen", "#32CD32"},      {"Linen", "#FAF0E6"},
    {"Magenta", "#FF00FF"},        {"Maroon", "#800000"},
};

const NamedColour kMediumToPale[] = {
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
};

// SandyBrown is still in this group, since "San" sorts before "Sea".
const NamedColour kPaleToSea[] = {
    {"PaleGoldenrod", "#EEE8AA"}, {"PaleGreen", "#98FB98"},  {"PaleTurquoise", "#AFEEEE"},
    {"PaleVioletRed", "#DB7093"}, {"PapayaWhip", "#FFEFD5"}, {"PeachPuff", "#FFDAB9"},
    {"Peru", "#CD853F"},          {"Pink", "#FFC0CB"},       {"Plum", "#DDA0DD"},
    {"PowderBlue", "#B0E0E6"},    {"Purple", "#800080"},     {"Red", "#FF0000"},
    {"RosyBrown", "#BC8F8F"},     {"RoyalBlue", "#4169E1"},  {"SaddleBrown", "#8b4513"},
    {"Salmon", "#FA8072"},        {"SandyBrown", "#F4A460"},
};

// No pivot closes this group, so any value from Sea upwards is sought here, known or not.
const NamedColour kFromSea[] = {
    {"SeaGreen", "#2E8B57"},   {"SeaShell", "#FFF5EE"},    {"Sienna", "#A0522D"},
    {"Silver", "#C0C0C0"},     {"SpringGreen", "#00FF7F"}, {"SkyBlue", "#87CEEB"},
    {"SlateBlue", "#6A5ACD"},  {"SlateGray", "#708090"},   {"Snow", "#FFFAFA"},
    {"SteelBlue", "#4682B4"},  {"Tan", "#D2B48C"},         {"Teal", "#008080"},
    {"Tomato", "#FF6347"},     {"Turquoise", "#40E0D0"},   {"Thistle", "#D8BFD8"},
    {"Violet", "#EE82EE"},     {"Wheat", "#F5DEB3"},       {"White", "#FFFFFF"},
    {"WhiteSmoke", "#F5F5F5"}, {"Yellow", "#FFFF00"},      {"YellowGreen", "#9ACD32"},
};

// Catches an entry lost or added by accident; a name in the wrong group leaves the sum unchanged
// and passes.
static_assert(std::size(kBeforeDark) + std::size(kDark) + std::size(kDeepToLight) +
                      std::size(kLightToMedium) + std::size(kMediumToPale) + std::size(kPaleToSea) +
                      std::size(kFromSea) ==
                  140,
              "the table holds 140 colours");

template <size_t N>
constexpr ColourGroup Group(const NamedColour (&entries)[N]) {
  // N comes from the array's own type, so a group's end follows when entries are added.
  return {entries, entries + N};
}

// At most three comparisons pick the group. CompareNoCase is _mbsicmp read as
// an order: letters fold their case, and a prefix sorts first.
ColourGroup ChooseGroup(const CString& value) {
  // A value equal to a pivot goes to the upper side, while a mere prefix such as "Ligh" goes to
  // the lower.
  if (value.CompareNoCase("Light") >= 0) {
    if (value.CompareNoCase("Pale") >= 0) {
      return value.CompareNoCase("Sea") >= 0 ? Group(kFromSea) : Group(kPaleToSea);
    }
    return value.CompareNoCase("Medium") >= 0 ? Group(kMediumToPale) : Group(kLightToMedium);
  }
  if (value.CompareNoCase("Deep") >= 0) return Group(kDeepToLight);
  // An empty value sorts before each pivot and ends in kBeforeDark, where no name equals it.
  return value.CompareNoCase("Dark") >= 0 ? Group(kDark) : Group(kBeforeDark);
}

}  // namespace

const char* LookupNamedColour(const CString& value) {
  const ColourGroup group = ChooseGroup(value);
  // A linear walk, because the order inside a group is not strict enough to halve or to stop
  // early. "olivedrab" takes three comparisons to reach kMediumToPale and matches its 18th entry;
  // the longest miss costs 2 + 25 in kDeepToLight.
  for (const NamedColour* entry = group.begin; entry != group.end; ++entry) {
    if (value.CompareNoCase(entry->name) == 0) return entry->colour;
  }
  return nullptr;
}
