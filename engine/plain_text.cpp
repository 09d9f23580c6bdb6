#include "engine/plain_text.h"

#include <string>

#include "engine/text_run.h"
#include "engine/text_style.h"
#include "engine/tokenizer.h"

CString PlainText(const CString& markup) {
  CObArray runs;
  struct Owner {
    CObArray& runs;
    ~Owner() { ClearObArray(runs); }
  } owner{runs};
  Tokenize(markup, CTextStyle(), runs, 0);
  std::string text;
  for (int i = 0; i < runs.GetSize(); ++i) {
    const std::string piece = static_cast<const CTextRun*>(runs[i])->m_strText.str();
    // Line layout breaks at every CR LF pair inside a run, so each is one newline.
    for (size_t at = 0; at < piece.size(); ++at) {
      if (piece[at] == '\r' && at + 1 < piece.size() && piece[at + 1] == '\n') continue;
      text += piece[at];
    }
  }
  return CString(text);
}
