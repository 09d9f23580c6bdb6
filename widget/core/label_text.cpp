// core (no GTK, GLib or cairo): the plain text and links of a label's markup,
// and where the painter's pieces fall in that text.
#include "widget/core/label_text.h"

#include <algorithm>
#include <memory>

#include "engine/line_layout.h"
#include "engine/tokenizer.h"
#include "platform/core/line_ends.h"

namespace tessello_widget {

namespace {

const CTextRun* RunAt(const CObArray& runs, int index) {
  return static_cast<const CTextRun*>(runs.GetAt(index));
}

// Line layout gives an empty line a lone blank that comes from no run.
bool IsPlaceholder(const CTextRun& run) {
  return run.m_strHref.IsEmpty() && run.m_nAscent == 0 && run.m_strText.str() == " ";
}

struct RunList {
  CObArray runs;
  ~RunList() { ClearObArray(runs); }
};

}  // namespace

void LabelText::Parse(const CString& markup, const CTextStyle& defaultStyle) {
  m_tokens.clear();
  m_plain.clear();
  m_links.clear();
  m_breaks.clear();

  RunList list;
  Tokenize(markup, defaultStyle, list.runs, 0);
  const CTextRun* previous = nullptr;  // the run of the last token
  for (int i = 0; i < list.runs.GetSize(); ++i) {
    const CTextRun& run = *RunAt(list.runs, i);
    if (run.m_strText.IsEmpty()) continue;  // an entity that decoded to nothing
    Token token;
    token.text = run.m_strText.str();
    token.href = run.m_strHref.str();
    token.style = run.m_style;
    token.start = static_cast<int>(m_plain.size());
    for (size_t b = 0; b < token.text.size(); ++b) {
      if (IsCrLfAt(token.text, b)) {
        token.breaks.push_back(static_cast<int>(b));
        m_plain += '\n';
        m_breaks.push_back(static_cast<int>(m_plain.size()));
        ++b;
      } else {
        m_plain += token.text[b];
      }
    }
    if (!token.href.empty()) {
      const bool continues = previous && SameLink(*previous, run);
      if (!continues) m_links.push_back(Link{token.href, token.start, token.start});
      token.link = static_cast<int>(m_links.size()) - 1;
      m_links.back().end = static_cast<int>(m_plain.size());
    }
    previous = &run;
    m_tokens.push_back(std::move(token));
  }
}

int LabelText::LinkAt(int offset) const {
  for (size_t i = 0; i < m_links.size(); ++i) {
    if (offset >= m_links[i].start && offset < m_links[i].end) return static_cast<int>(i);
  }
  return -1;
}

int LabelText::OffsetOf(const Token& token, int position) const {
  const auto before = std::lower_bound(token.breaks.begin(), token.breaks.end(), position);
  return token.start + position - static_cast<int>(before - token.breaks.begin());
}

// Every piece is a stretch of one token's text, in order; between two
// pieces line layout leaves out only "\r\n" markers and the blanks a wrap
// swallows, so each piece is found at the first place after the previous one
// that is reached by skipping such bytes or ending the token.
std::vector<Piece> LabelText::MapPieces(const CObArray& runs) const {
  std::vector<Piece> pieces(static_cast<size_t>(runs.GetSize()));
  size_t token = 0;
  size_t position = 0;
  for (int i = 0; i < runs.GetSize(); ++i) {
    const CTextRun& run = *RunAt(runs, i);
    if (IsPlaceholder(run)) continue;
    const std::string& text = run.m_strText.str();
    while (token < m_tokens.size()) {
      const Token& candidate = m_tokens[token];
      if (!text.empty() && candidate.href == run.m_strHref.str() &&
          candidate.text.compare(position, text.size(), text) == 0) {
        pieces[static_cast<size_t>(i)] =
            Piece{OffsetOf(candidate, static_cast<int>(position)), candidate.link};
        position += text.size();
        break;
      }
      if (position < candidate.text.size() && IsWhiteSpace(candidate.text[position])) {
        ++position;
      } else {
        ++token;
        position = 0;
      }
    }
  }
  return pieces;
}

std::vector<int> LabelText::LineStarts(const CObArray& runs,
                                       const std::vector<Piece>& pieces) const {
  std::vector<int> starts{0};
  starts.insert(starts.end(), m_breaks.begin(), m_breaks.end());
  int line = -1;
  for (int i = 0; i < runs.GetSize(); ++i) {
    const CTextRun& run = *RunAt(runs, i);
    if (run.m_nLine == line) continue;
    line = run.m_nLine;
    if (pieces[static_cast<size_t>(i)].start >= 0) starts.push_back(pieces[i].start);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

int LabelText::WidestUnbreakable(CDC* dc) const {
  int widest = 0;
  for (const Token& token : m_tokens) {
    std::unique_ptr<CFont> font(token.style.CreateFont(dc));
    CFont* previous = dc->SelectObject(font.get());
    int widths[256];
    if (!::GetCharWidth32A(dc->m_hAttribDC, 0, 255, widths)) std::fill_n(widths, 256, 0);
    if (previous) dc->SelectObject(previous);
    int word = 0;
    for (size_t b = 0; b < token.text.size(); ++b) {
      const char ch = token.text[b];
      const int advance = widths[static_cast<unsigned char>(ch)];
      if (IsWordLetter(ch)) {
        word += advance;
      } else {
        word = 0;
        if (!IsWhiteSpace(ch)) widest = std::max(widest, advance);
      }
      widest = std::max(widest, word);
    }
  }
  return widest;
}

}  // namespace tessello_widget
