#include "engine/tokenizer.h"

#include <memory>
#include <string>

#include "engine/entities.h"
#include "engine/tags.h"

namespace {

// Decoding restarts its search for a '&' at the first character after every
// replacement. Nothing in front of the '&' just replaced can hold one, so the
// search may as well go on from there: one pass, with the same result. The
// '&' that an entity leaves behind is put back in front of the rest of the text,
// where it starts a new entity when a ';' follows it somewhere.
CString DecodeEntities(const CString& source) {
  std::string text = source.str();
  std::string decoded;
  decoded.reserve(text.size());
  size_t from = 0;
  for (;;) {
    const size_t amp = text.find('&', from);
    const size_t semicolon = amp == std::string::npos ? amp : text.find(';', amp);
    if (semicolon == std::string::npos) break;  // no later '&' has a ';' behind it either
    decoded.append(text, from, amp - from);
    const std::string replacement = EntityText(text.substr(amp + 1, semicolon - amp - 1));
    if (replacement == "&") {
      text[semicolon] = '&';
      from = semicolon;
    } else {
      decoded += replacement;
      from = semicolon + 1;
    }
  }
  decoded.append(text, from, std::string::npos);
  return CString(decoded);
}

// Frees the style copies of font tags left open, however tokenizing ends.
struct FontStack {
  CObArray entries;
  ~FontStack() { ClearObArray(entries); }
};

}  // namespace

bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href) {
  if (text.IsEmpty()) return false;
  auto run = std::make_unique<CTextRun>();
  run->m_strText = text.Find('&') < 0 ? text : DecodeEntities(text);
  run->m_style = style;
  run->m_nAlign = align;
  run->m_strHref = href;
  runs.Add(run.get());
  run.release();
  return true;
}

void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign) {
  // The remaining markup is markup from rest on; a position instead of a cut
  // copy keeps long markup linear.
  int rest = 0;
  CTextStyle style = defaultStyle;
  FontStack fontStack;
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
    HandleTag(tag, style, fontStack.entries, lineBreak, align, defaultAlign, paragraphStart, href);
    rest = close + 1;
    // The break run carries the state the tag has just left.
    if (lineBreak) {
      EmitRun(runs, "\r\n", style, align, href);
      paragraphStart = true;
    }
  }
  EmitRun(runs, markup.Mid(rest), style, align, href);
}
