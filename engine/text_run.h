// A piece of text in one style: the record that the tokenizer emits and that
// line layout places. ClearObArray deletes the records an array holds.
#pragma once

#include "engine/text_style.h"
#include "platform/core/object.h"
#include "platform/core/rect.h"

class CTextRun : public CObject {
 public:
  CTextRun();
  CTextRun(const CTextRun& other);
  // A copy of every field but the text, which is `text` instead: a piece of
  // a long run costs its own length, not the run's.
  CTextRun(const CTextRun& other, CString text);
  CTextRun& operator=(const CTextRun& other) = delete;
  ~CTextRun() override;

  CString m_strText;
  CTextStyle m_style;
  RECT m_rect;
  int m_nAscent;
  WORD m_nAlign;  // 0 left, 1 centre, 2 right
  int m_nLine;
  CString m_strHref;  // non-empty: the run is a link
  BYTE m_bHover;
};

// Two pieces next to each other are one link when both lead to the same
// target, however their style changes; text that is no link joins none.
bool SameLink(const CTextRun& before, const CTextRun& after);

// Deletes every non-null element through its virtual destructor, then empties the array.
void ClearObArray(CObArray& array);
