#include "engine/tokenizer.h"

#include "engine/tags.h"

namespace {

struct Entity {
  const char* name;
  const char* text;
};

const Entity kEntities[] = {{"quot", "\""}, {"lt", "<"}, {"gt", ">"}, {"amp", "&"}};

// Unknown names, the empty one included, stand for nothing.
const char* EntityText(const CString& name) {
  for (const Entity& entity : kEntities) {
    if (name.CompareNoCase(entity.name) == 0) return entity.text;
  }
  return "";
}

// Each pass searches from the first character again, so the '&' that "amp"
// leaves behind starts a new entity when a ';' follows it somewhere. Every
// pass shortens the text, so the loop ends.
CString DecodeEntities(CString text) {
  for (int amp = text.Find('&'); amp >= 0; amp = text.Find('&')) {
    const int semicolon = text.Find(';', amp);
    if (semicolon < 0) break;  // no later '&' can have a ';' behind it either
    const CString name = text.Mid(amp + 1, semicolon - amp - 1);
    text = text.Left(amp) + EntityText(name) + text.Mid(semicolon + 1);
  }
  return text;
}

}  // namespace

bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href) {
  if (text.IsEmpty()) return false;
  CTextRun* run = new CTextRun;
  run->m_strText = DecodeEntities(text);
  run->m_style = style;
  run->m_nAlign = align;
  run->m_strHref = href;
  runs.Add(run);
  return true;
}

void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign) {
  // The remaining markup is markup from rest on; a position instead of a cut
  // copy keeps long markup linear.
  int rest = 0;
  CTextStyle style = defaultStyle;
  CObArray fontStack;
  bool lineBreak = false;
  bool paragraphStart = true;
  WORD align = static_cast<WORD>(defaultAlign);
  CString href;

  for (;;) {
    const int open = markup.Find('<', rest);
    if (open < 0) break;
    const int close = markup.Find('>', open);
    if (close < 0) break;  // an unterminated tag stays text
    if (EmitRun(runs, markup.Mid(rest, open - rest), style, align, href)) paragraphStart = false;
    CString tag = markup.Mid(open + 1, close - open - 1);
    lineBreak = false;
    HandleTag(tag, style, fontStack, lineBreak, align, defaultAlign, paragraphStart, href);
    rest = close + 1;
    // The break run carries the state the tag has just left.
    if (lineBreak) {
      EmitRun(runs, "\r\n", style, align, href);
      paragraphStart = true;
    }
  }
  EmitRun(runs, markup.Mid(rest), style, align, href);
  ClearObArray(fontStack);  // font tags left open
}
