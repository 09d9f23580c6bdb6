#include "engine/tags.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/colours.h"

namespace {

enum class Match { kWhole, kFirstChars };

struct TagRule {
  std::string_view keyword;  // its length known once, not measured per tag
  Match match;
  void (*apply)(std::string_view tag, TagContext& context);
  bool styles = false;  // sets fields of the style
};

// ASCII only, whatever the locale.
constexpr char LowerAscii(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Whether the text begins with the keyword, ignoring case. Keywords are
// lower-case letters only, so setting the case bit is all the lowering a
// character needs: no character but those letters and their capitals has
// one of them with the bit set.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if ((text[i] | 0x20) != keyword[i]) return false;
  }
  return true;
}

// Whether the text equals the keyword ignoring case, compared as
// strings are compared, ending at a NUL: "href\0x" is "href".
constexpr bool EqualsNoCase(std::string_view text, std::string_view keyword) {
  // Where the text ends is checked first: it rules out most keywords at once.
  const bool endsThere = text.size() == keyword.size() ||
                         (text.size() > keyword.size() && text[keyword.size()] == '\0');
  return endsThere && StartsWithNoCase(text, keyword);
}

// Inline: every tag is trimmed, and most have nothing to trim.
inline std::string_view Trimmed(std::string_view text) {
  // White space is all at or below the blank: most tags have none to trim.
  const auto above = [](char ch) { return static_cast<unsigned char>(ch) > ' '; };
  if (!text.empty() && above(text.front()) && above(text.back())) return text;
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

CString Copy(std::string_view text) { return CString(text.data(), static_cast<int>(text.size())); }

// The text behind the first `count` characters, empty when it is shorter.
std::string_view After(std::string_view text, size_t count) {
  return text.substr(std::min(count, text.size()));
}

// The next name=value pair of `rest`, which moves past it; false when no
// '=' is left. The name is trimmed; a value is the text up to the next
// blank, or in double quotation marks: without a closing one the value is
// empty and the quotation mark stays in the rest. Values are read in place,
// so that a tag with many attributes costs its length once. Inline: every
// font tag and link calls it at least twice (the last call finds no '=').
inline bool NextAttribute(std::string_view& rest, std::string_view& name, std::string_view& value) {
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return false;
  name = Trimmed(rest.substr(0, equals));
  rest.remove_prefix(equals + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);  // a tab stays in the value
  value = std::string_view();
  if (!rest.empty() && rest.front() == '"') {
    const size_t close = rest.find('"', 1);
    if (close != std::string_view::npos) {
      value = rest.substr(1, close - 1);
      rest.remove_prefix(close + 1);
    }
  } else {
    const size_t blank = rest.find(' ');
    value = rest.substr(0, blank);
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  }
  return true;
}

void BreakUnlessParagraphStart(TagContext& context) {
  if (!context.paragraphStart) context.lineBreak = true;
}

// The align values that are understood; any other leaves the alignment as it is.
void ApplyAlign(WORD& align, std::string_view value) {
  if (EqualsNoCase(value, "left")) {
    align = 0;
  } else if (EqualsNoCase(value, "center")) {
    align = 1;
  } else if (EqualsNoCase(value, "right")) {
    align = 2;
  }
}

void Paragraph(std::string_view tag, TagContext& context) {
  BreakUnlessParagraphStart(context);
  if (tag.size() == 1) return;
  std::string_view rest = After(tag, 2), name, value;
  while (NextAttribute(rest, name, value)) {
    if (EqualsNoCase(name, "align")) ApplyAlign(context.align, value);
  }
}

void EndBlock(std::string_view, TagContext& context) {
  BreakUnlessParagraphStart(context);
  context.align = static_cast<WORD>(context.defaultAlign);
}

void Center(std::string_view, TagContext& context) {
  BreakUnlessParagraphStart(context);
  context.align = 1;
}

void Anchor(std::string_view tag, TagContext& context) {
  if (tag.size() == 1) return;
  std::string_view rest = After(tag, 2), name, value;
  while (NextAttribute(rest, name, value)) {
    if (EqualsNoCase(name, "href")) context.href = value;
  }
}

// A relative size pushed past the 32-bit range wraps as two's complement, as
// the original 32-bit arithmetic did, instead of overflowing.
int WrapToInt(std::int64_t index) { return static_cast<int>(static_cast<std::uint32_t>(index)); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A number of the value read as ParseInt reads it: up to its first NUL.
// A few plain digits, as sizes come, are the number they spell.
int ParseIntOf(std::string_view value) {
  if (value.empty() || value.size() > 9 || !std::all_of(value.begin(), value.end(), IsDigit)) {
    return ParseInt(std::string(value).c_str());
  }
  int number = 0;
  for (const char ch : value) number = number * 10 + (ch - '0');
  return number;
}

void ApplySize(CTextStyle& style, std::string_view value) {
  const int oldIndex = style.m_nSizeIndex;
  int newIndex;
  if (value[0] == '+') {
    newIndex = WrapToInt(std::int64_t{oldIndex} + ParseIntOf(value.substr(1)));
  } else if (value[0] == '-') {
    newIndex = WrapToInt(std::int64_t{oldIndex} - ParseIntOf(value.substr(1)));
  } else {
    newIndex = ParseIntOf(value);
  }
  style.m_nSizeIndex = newIndex;
  // Back to the base size first, so the point size never drifts from base × factor.
  style.m_dPointSize = GetSizeFactor(newIndex) * (style.m_dPointSize / GetSizeFactor(oldIndex));
}

// The text from `first` on, at most `count` bytes, clamped as CString::Mid clamps.
std::string_view Slice(std::string_view text, size_t first, size_t count) {
  return text.substr(std::min(first, text.size()), count);
}

// Zeros in front up to six digits, so "#F00" is 000F00 and not a doubled
// shorthand. The digits end at a NUL here, as a formatted string's do.
std::string Padded(std::string_view digits) {
  const std::string_view text = digits.substr(0, digits.find('\0'));
  return std::string(6 - digits.size(), '0').append(text);
}

// The value of each byte as a hexadecimal digit; -1 for any other byte.
constexpr std::array<signed char, 256> HexDigits() {
  std::array<signed char, 256> digits{};
  for (int ch = 0; ch < 256; ++ch) {
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    digits[static_cast<size_t>(ch)] = static_cast<signed char>(digit);
  }
  return digits;
}

// Looked up, not tested range by range: colours mix letters and digits at
// random, and which range a digit fell in was a branch mispredicted often.
int HexDigit(char ch) {
  static constexpr std::array<signed char, 256> kDigits = HexDigits();
  return kDigits[static_cast<unsigned char>(ch)];
}

// The colour channel of the two digits from `first` on, as HexValue reads
// them. Two hexadecimal digits, as colours come, need no trimming.
int Channel(std::string_view digits, size_t first) {
  if (first + 2 <= digits.size()) {
    const int high = HexDigit(digits[first]);
    const int low = HexDigit(digits[first + 1]);
    if ((high | low) >= 0) return high * 16 + low;  // neither is -1
  }
  return HexValue(Slice(digits, first, 2)) & 0xFF;
}

void ApplyHexColour(CTextStyle& style, std::string_view digits) {
  style.m_clrText = RGB(Channel(digits, 0), Channel(digits, 2), Channel(digits, 4));
}

// Read in place: a colour tag costs no string of its own unless it names
// the colour or gives fewer than six digits.
void ApplyColour(CTextStyle& style, std::string_view value) {
  // Colour names are letters: a value with '#' in front is no name to look up.
  const char* named = nullptr;
  if (value[0] != '#') {
    named = LookupNamedColour(Copy(value));
    if (!named) return;
    value = named;
  }
  const std::string_view digits = value.substr(1);
  if (digits.size() < 6) {
    ApplyHexColour(style, Padded(digits));
  } else {
    ApplyHexColour(style, digits);
  }
}

void Font(std::string_view tag, TagContext& context) {
  context.fontStack.push_back(context.style);
  std::string_view rest = After(tag, 4), name, value;
  while (NextAttribute(rest, name, value)) {
    if (value.empty()) continue;
    if (EqualsNoCase(name, "face")) {
      context.style.m_strFace = Copy(value);
    } else if (EqualsNoCase(name, "size")) {
      ApplySize(context.style, value);
    } else if (EqualsNoCase(name, "color")) {
      ApplyColour(context.style, value);
    }
  }
}

void EndFont(std::string_view, TagContext& context) {
  if (context.fontStack.empty()) return;
  context.style = std::move(context.fontStack.back());
  context.fontStack.pop_back();
}

// Tried from the top; the first rule that matches is all that happens. Rules
// on first characters take any tag that begins with their keyword, so "pre"
// is a paragraph, "abbr" an anchor and "fontx" a font tag.
constexpr TagRule kTagRules[] = {
    {"b", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bBold = 1; }, true},
    {"strong", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bBold = 1; }, true},
    {"/b", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bBold = 0; }, true},
    {"/strong", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bBold = 0; }, true},
    {"i", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bItalic = 1; }, true},
    {"/i", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bItalic = 0; }, true},
    {"em", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bItalic = 1; }, true},
    {"/em", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bItalic = 0; }, true},
    {"u", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bUnderline = 1; }, true},
    {"/u", Match::kWhole, [](std::string_view, TagContext& s) { s.style.m_bUnderline = 0; }, true},
    {"br", Match::kWhole, [](std::string_view, TagContext& s) { s.lineBreak = true; }},
    {"p", Match::kFirstChars, Paragraph},
    {"/p", Match::kWhole, EndBlock},
    {"center", Match::kWhole, Center},
    {"/center", Match::kWhole, EndBlock},
    {"a", Match::kFirstChars, Anchor},
    {"/a", Match::kFirstChars,
     [](std::string_view, TagContext& s) { s.href = std::string_view(); }},
    {"font", Match::kFirstChars, Font, true},
    {"/font", Match::kFirstChars, EndFont, true},
};

// Where a tag's rules are found: its first character, lower-cased, or for a
// closing tag its second one, so that "/font" is not tried against every
// other closing keyword. Only rules of the same key can match a tag, and
// they compare only the text behind the characters the key is made of.
struct Keyed {
  size_t key;
  std::string_view rest;
};

constexpr size_t kKeys = 512;

constexpr Keyed KeyOf(std::string_view text) {
  const size_t known = !text.empty() && text.front() == '/' ? 2 : 1;
  if (text.size() < known) return {0, {}};  // no rule has key 0: keywords are letters
  const auto ch = static_cast<unsigned char>(LowerAscii(text[known - 1]));
  return {(known - 1) * 256 + ch, text.substr(known)};
}

// A rule as its key holds it: the keyword without the key's characters.
struct KeyedRule {
  std::string_view rest;
  Match match;
  void (*apply)(std::string_view tag, TagContext& context);
  bool styles;

  bool Matches(std::string_view tag) const {
    return match == Match::kWhole ? EqualsNoCase(tag, rest) : StartsWithNoCase(tag, rest);
  }
};

// The rules of each key side by side, in the table's order, so that the
// first rule that matches stays the one that applies. Made at compile time:
// a tag reads two offsets and the rules behind them, nothing made at run time.
class RuleIndex {
 public:
  constexpr RuleIndex() {
    size_t placed = 0;
    for (size_t key = 0; key < kKeys; ++key) {
      m_first[key] = static_cast<std::uint8_t>(placed);
      for (const TagRule& rule : kTagRules) {
        const Keyed keyed = KeyOf(rule.keyword);
        if (keyed.key == key) m_rules[placed++] = {keyed.rest, rule.match, rule.apply, rule.styles};
      }
    }
    m_first[kKeys] = static_cast<std::uint8_t>(placed);
  }
  constexpr const KeyedRule* First(size_t key) const { return m_rules.data() + m_first[key]; }
  constexpr const KeyedRule* End(size_t key) const { return m_rules.data() + m_first[key + 1]; }

 private:
  std::array<KeyedRule, std::size(kTagRules)> m_rules{};
  std::array<std::uint8_t, kKeys + 1> m_first{};
};

constexpr RuleIndex kRuleIndex;

const char* SkipBlanksAndTabs(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

}  // namespace

bool HandleTag(std::string_view tag, TagContext& context) {
  const std::string_view trimmed = Trimmed(tag);
  const Keyed keyed = KeyOf(trimmed);
  for (const KeyedRule* rule = kRuleIndex.First(keyed.key); rule != kRuleIndex.End(keyed.key);
       ++rule) {
    if (rule->Matches(keyed.rest)) {
      rule->apply(trimmed, context);
      return rule->styles;
    }
  }
  return false;
}

bool HandleTag(std::string_view tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak,
               WORD& align, int defaultAlign, bool paragraphStart, std::string_view& href) {
  TagContext context{
      std::move(style), std::move(fontStack), href, defaultAlign, align, paragraphStart, lineBreak};
  const bool styles = HandleTag(tag, context);
  style = std::move(context.style);
  fontStack = std::move(context.fontStack);
  href = context.href;
  align = context.align;
  lineBreak = context.lineBreak;
  return styles;
}

void HandleTag(std::string_view tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak,
               WORD& align, int defaultAlign, bool paragraphStart, CString& href) {
  const std::string_view before = href.str();
  std::string_view target = before;
  HandleTag(tag, style, fontStack, lineBreak, align, defaultAlign, paragraphStart, target);
  if (target.data() != before.data() || target.size() != before.size()) href = Copy(target);
}

void HandleTag(CString& tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak, WORD& align,
               int defaultAlign, bool paragraphStart, CString& href) {
  tag.Trim();
  HandleTag(std::string_view(tag.str()), style, fontStack, lineBreak, align, defaultAlign,
            paragraphStart, href);
}

void ParseAttributes(const CString& text, CStringArray& names, CStringArray& values) {
  std::string_view rest = text.str(), name, value;
  while (NextAttribute(rest, name, value)) {
    names.Add(Copy(name));
    values.Add(Copy(value));
  }
}

int HexValue(std::string_view digits) {
  const std::string_view text = Trimmed(digits);
  std::uint32_t sum = 0;
  std::uint32_t weight = 1;
  for (auto ch = text.rbegin(); ch != text.rend(); ++ch, weight *= 16) {
    const int digit = HexDigit(*ch);
    if (digit >= 0) sum += static_cast<std::uint32_t>(digit) * weight;
  }
  return static_cast<int>(sum);
}

int ParseHex(const CString& digits) { return HexValue(digits.str()); }

int ParseInt(const char* text) {
  char* end = nullptr;
  const long number = std::strtol(SkipBlanksAndTabs(text), &end, 10);
  if (number == 0) return 0;
  if (*SkipBlanksAndTabs(end) != '\0') return 0;
  // long is wider than 32 bits here; clamp to the limits a 32-bit strtol saturates at.
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<int>(number);
}
