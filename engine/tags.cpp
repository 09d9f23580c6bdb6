#include "engine/tags.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/colours.h"

namespace {

// Everything one tag may change, gathered so that every rule has one shape.
struct TagState {
  const CString& tag;
  CTextStyle& style;
  CObArray& fontStack;
  bool& lineBreak;
  WORD& align;
  int defaultAlign;
  bool paragraphStart;
  CString& href;
};

enum class Match { kWhole, kFirstChars };

struct TagRule {
  std::string_view keyword;  // its length known once, not measured per tag
  Match match;
  void (*apply)(TagState& state);
};

bool Matches(const TagRule& rule, const CString& tag) {
  const size_t length = rule.keyword.size();
  if (static_cast<size_t>(tag.GetLength()) < length) return false;
  if (rule.match == Match::kWhole) {
    // Compared as strings end at a NUL: only a tag that ends right after the
    // keyword's length can be equal, which spares most comparisons.
    return tag[static_cast<int>(length)] == '\0' && tag.CompareNoCase(rule.keyword.data()) == 0;
  }
  // The first characters, compared in place: a tag is matched against every rule.
  for (size_t i = 0; i < length; ++i) {
    char ch = tag[static_cast<int>(i)];
    if (ch >= 'A' && ch <= 'Z')
      ch = static_cast<char>(ch - 'A' + 'a');  // ASCII only, whatever the locale
    if (ch != rule.keyword[i]) return false;   // keywords are lower case
  }
  return true;
}

void BreakUnlessParagraphStart(TagState& state) {
  if (!state.paragraphStart) state.lineBreak = true;
}

// The align values that are understood; any other leaves the alignment as it is.
void ApplyAlign(WORD& align, const CString& value) {
  if (value.CompareNoCase("left") == 0) {
    align = 0;
  } else if (value.CompareNoCase("center") == 0) {
    align = 1;
  } else if (value.CompareNoCase("right") == 0) {
    align = 2;
  }
}

void Paragraph(TagState& state) {
  BreakUnlessParagraphStart(state);
  if (state.tag.GetLength() == 1) return;
  CStringArray names, values;
  ParseAttributes(state.tag.Mid(2), names, values);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase("align") == 0) ApplyAlign(state.align, values[i]);
  }
}

void EndBlock(TagState& state) {
  BreakUnlessParagraphStart(state);
  state.align = static_cast<WORD>(state.defaultAlign);
}

void Center(TagState& state) {
  BreakUnlessParagraphStart(state);
  state.align = 1;
}

void Anchor(TagState& state) {
  if (state.tag.GetLength() == 1) return;
  CStringArray names, values;
  ParseAttributes(state.tag.Mid(2), names, values);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase("href") == 0) state.href = values[i];
  }
}

// A relative size pushed past the 32-bit range wraps as two's complement, as
// the original 32-bit arithmetic did, instead of overflowing.
int WrapToInt(std::int64_t index) { return static_cast<int>(static_cast<std::uint32_t>(index)); }

void ApplySize(CTextStyle& style, const CString& value) {
  const int oldIndex = style.m_nSizeIndex;
  int newIndex;
  if (value[0] == '+') {
    newIndex = WrapToInt(std::int64_t{oldIndex} + ParseInt(value.Mid(1)));
  } else if (value[0] == '-') {
    newIndex = WrapToInt(std::int64_t{oldIndex} - ParseInt(value.Mid(1)));
  } else {
    newIndex = ParseInt(value);
  }
  style.m_nSizeIndex = newIndex;
  // Back to the base size first, so the point size never drifts from base × factor.
  style.m_dPointSize = GetSizeFactor(newIndex) * (style.m_dPointSize / GetSizeFactor(oldIndex));
}

void ApplyColour(CTextStyle& style, CString value) {
  if (const char* named = LookupNamedColour(value)) value = named;
  if (value[0] != '#') return;
  CString digits = value.Mid(1);
  if (digits.GetLength() < 6) {
    // Zeros in front, so "#F00" is 000F00 and not a doubled shorthand.
    CString padded;
    padded.Format("%0*d%s", 6 - digits.GetLength(), 0, static_cast<LPCSTR>(digits));
    digits = padded;
  }
  const int red = ParseHex(digits.Mid(0, 2)) & 0xFF;
  const int green = ParseHex(digits.Mid(2, 2)) & 0xFF;
  const int blue = ParseHex(digits.Mid(4, 2)) & 0xFF;
  style.m_clrText = RGB(red, green, blue);
}

void Font(TagState& state) {
  // Owned until the stack holds it, so that a failed append leaks nothing.
  auto saved = std::make_unique<CTextStyle>(state.style);
  state.fontStack.Add(saved.get());
  saved.release();
  CStringArray names, values;
  ParseAttributes(state.tag.Mid(4), names, values);
  for (int i = 0; i < names.GetSize(); ++i) {
    const CString value = values[i];
    if (value.IsEmpty()) continue;
    const CString name = names[i];
    if (name.CompareNoCase("face") == 0) {
      state.style.m_strFace = value;
    } else if (name.CompareNoCase("size") == 0) {
      ApplySize(state.style, value);
    } else if (name.CompareNoCase("color") == 0) {
      ApplyColour(state.style, value);
    }
  }
}

void EndFont(TagState& state) {
  if (state.fontStack.IsEmpty()) return;
  const int last = state.fontStack.GetUpperBound();
  CTextStyle* saved = static_cast<CTextStyle*>(state.fontStack[last]);
  state.style = *saved;
  delete saved;
  state.fontStack.RemoveAt(last);
}

// Tried from the top; the first rule that matches is all that happens. Rules
// on first characters take any tag that begins with their keyword, so "pre"
// is a paragraph, "abbr" an anchor and "fontx" a font tag.
const TagRule kTagRules[] = {
    {"b", Match::kWhole, [](TagState& s) { s.style.m_bBold = 1; }},
    {"strong", Match::kWhole, [](TagState& s) { s.style.m_bBold = 1; }},
    {"/b", Match::kWhole, [](TagState& s) { s.style.m_bBold = 0; }},
    {"/strong", Match::kWhole, [](TagState& s) { s.style.m_bBold = 0; }},
    {"i", Match::kWhole, [](TagState& s) { s.style.m_bItalic = 1; }},
    {"/i", Match::kWhole, [](TagState& s) { s.style.m_bItalic = 0; }},
    {"em", Match::kWhole, [](TagState& s) { s.style.m_bItalic = 1; }},
    {"/em", Match::kWhole, [](TagState& s) { s.style.m_bItalic = 0; }},
    {"u", Match::kWhole, [](TagState& s) { s.style.m_bUnderline = 1; }},
    {"/u", Match::kWhole, [](TagState& s) { s.style.m_bUnderline = 0; }},
    {"br", Match::kWhole, [](TagState& s) { s.lineBreak = true; }},
    {"p", Match::kFirstChars, Paragraph},
    {"/p", Match::kWhole, EndBlock},
    {"center", Match::kWhole, Center},
    {"/center", Match::kWhole, EndBlock},
    {"a", Match::kFirstChars, Anchor},
    {"/a", Match::kFirstChars, [](TagState& s) { s.href.Empty(); }},
    {"font", Match::kFirstChars, Font},
    {"/font", Match::kFirstChars, EndFont},
};

const char* SkipBlanksAndTabs(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

}  // namespace

void HandleTag(CString& tag, CTextStyle& style, CObArray& fontStack, bool& lineBreak, WORD& align,
               int defaultAlign, bool paragraphStart, CString& href) {
  tag.Trim();
  TagState state{tag, style, fontStack, lineBreak, align, defaultAlign, paragraphStart, href};
  for (const TagRule& rule : kTagRules) {
    if (Matches(rule, tag)) {
      rule.apply(state);
      return;
    }
  }
}

// The rest of the text is kept as a position, not as a copy, so that a tag
// with many attributes costs its length once.
void ParseAttributes(const CString& text, CStringArray& names, CStringArray& values) {
  const std::string& all = text.str();
  size_t rest = 0;
  for (size_t equals = all.find('=', rest); equals != std::string::npos;
       equals = all.find('=', rest)) {
    CString name(all.substr(rest, equals - rest));
    name.Trim();
    rest = equals + 1;
    while (rest < all.size() && all[rest] == ' ') ++rest;  // blanks only: a tab stays in the value
    CString value;
    if (rest < all.size() && all[rest] == '"') {
      // No partner: the value is empty and the quotation mark stays in the rest.
      const size_t close = all.find('"', rest + 1);
      if (close != std::string::npos) {
        value = CString(all.substr(rest + 1, close - rest - 1));
        rest = close + 1;
      }
    } else {
      const size_t blank = all.find(' ', rest);
      value =
          CString(all.substr(rest, blank == std::string::npos ? std::string::npos : blank - rest));
      rest = blank == std::string::npos ? all.size() : blank + 1;
    }
    names.Add(name);
    values.Add(value);
  }
}

int ParseHex(const CString& digits) {
  CString text = digits;
  text.Trim();
  std::uint32_t sum = 0;
  std::uint32_t weight = 1;
  for (int i = text.GetLength() - 1; i >= 0; --i, weight *= 16) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      sum += static_cast<std::uint32_t>(ch - '0') * weight;
    } else if (ch >= 'A' && ch <= 'F') {
      sum += static_cast<std::uint32_t>(ch - 'A' + 10) * weight;
    } else if (ch >= 'a' && ch <= 'f') {
      sum += static_cast<std::uint32_t>(ch - 'a' + 10) * weight;
    }
  }
  return static_cast<int>(sum);
}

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
