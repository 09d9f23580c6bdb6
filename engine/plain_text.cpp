#include "engine/plain_text.h"

#include <string>

#include "engine/text_run.h"
#include "engine/text_style.h"
#include "engine/tokenizer.h"
#include "platform/core/line_ends.h"

CString PlainText(const CString& markup) {
  CObArray runs;
  struct Owner {
    CObArray& runs;
    ~Owner() { ClearObArray(runs); }
  } owner{runs};
  Tokenize(markup, CTextStyle(), runs, 0);
  std::string text;
  for (int i = 0; i < runs.GetSize(); ++i) {
    // Line layout breaks at every CR LF pair inside a run, so each is one newline.
    text += ToLf(static_cast<const CTextRun*>(runs[i])->m_strText.str());
  }
  return CString(text);
}
