// core (no GTK, GLib or cairo): the plain text and links of a label's markup,
// and where the painter's pieces fall in that text.
#include "widget/core/label_text.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/layout_options.h"
#include "engine/line_breaks.h"
#include "engine/line_layout.h"
#include "engine/tokenizer.h"
#include "platform/core/line_ends.h"
#include "platform/core/utf8.h"
#include "platform/draw/cp1252.h"
#include "platform/draw/text_codec.h"

namespace tessello_widget {

namespace {

const CTextRun* RunAt(const CObArray& runs, int index) {
  return static_cast<const CTextRun*>(runs.GetAt(index));
}

// Line layout gives an empty line a lone blank that comes from no run.
bool IsPlaceholder(const CTextRun& run) {
  return run.m_strHref.IsEmpty() && run.m_nAscent == 0 && run.m_strText.View() == " ";
}

struct RunList {
  CObArray runs;
  ~RunList() { ClearObArray(runs); }
};

}  // namespace

void LabelText::Parse(const CString& markup, const CTextStyle& defaultStyle) {
  m_tokens.clear();
  m_plain.clear();
  m_characters.clear();
  m_characterStarts.clear();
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
    const int first = Length();
    AppendText(token);
    if (!token.href.empty()) {
      const bool continues = previous && SameLink(*previous, run);
      if (!continues) m_links.push_back(Link{token.href, first, first});
      token.link = static_cast<int>(m_links.size()) - 1;
      m_links.back().end = Length();
    }
    previous = &run;
    m_tokens.push_back(std::move(token));
  }
  m_characterStarts.push_back(static_cast<int>(m_plain.size()));
}

// Characters are read within each token, as the painter reads each run: an
// ill-formed subpart never joins bytes of two tokens.
void LabelText::AppendText(Token& token) {
  const std::string& text = token.text;
  const int size = static_cast<int>(text.size());
  for (int b = 0; b < size;) {
    m_characterStarts.push_back(static_cast<int>(m_plain.size()));
    if (IsCrLfAt(text, static_cast<size_t>(b))) {
      token.breaks.push_back(b);
      m_plain += '\n';
      m_characters += U'\n';
      m_breaks.push_back(Length());
      b += 2;
      continue;
    }
    const TextChar ch = TextCharAt(text.data(), size, b);
    m_plain.append(text, static_cast<size_t>(b), static_cast<size_t>(ch.length));
    m_characters += ch.code == cp1252::kNone ? utf8::kReplacement : static_cast<char32_t>(ch.code);
    b += ch.length;
  }
}

int LabelText::CharacterOf(int byteOffset) const {
  if (byteOffset <= 0) return 0;
  const auto after =
      std::upper_bound(m_characterStarts.begin(), m_characterStarts.end(), byteOffset);
  return std::min(static_cast<int>(after - m_characterStarts.begin()) - 1, Length());
}

int LabelText::ByteOf(int character) const {
  return m_characterStarts[static_cast<size_t>(std::clamp(character, 0, Length()))];
}

std::string LabelText::Utf8(int start, int end) const {
  start = std::clamp(start, 0, Length());
  end = std::clamp(end, start, Length());
  std::string out;
  for (int i = start; i < end; ++i) utf8::Append(out, m_characters[static_cast<size_t>(i)]);
  return out;
}

int LabelText::LinkAt(int offset) const {
  for (size_t i = 0; i < m_links.size(); ++i) {
    if (offset >= m_links[i].start && offset < m_links[i].end) return static_cast<int>(i);
  }
  return -1;
}

int LabelText::PlainByteOf(const Token& token, int position) const {
  const auto before = std::lower_bound(token.breaks.begin(), token.breaks.end(), position);
  return token.start + position - static_cast<int>(before - token.breaks.begin());
}

// Every piece is a stretch of one token's text, in order; between two
// pieces line layout leaves out only "\r\n" markers and the blanks a wrap
// swallows, so each piece is found at the first place after the previous one
// that is reached by skipping such bytes or ending the token.
// Pieces follow the text in order, blanks swallowed by a wrap aside. An
// ellipsis comes from no text: the piece after it (when the start or the
// middle of a line was cut) lies further on, and is searched for.
std::vector<Piece> LabelText::MapPieces(const CObArray& runs) const {
  std::vector<Piece> pieces(static_cast<size_t>(runs.GetSize()));
  const SharedText ellipsis = EllipsisText();
  size_t token = 0;
  size_t position = 0;
  bool skipped = false;  // text was left out before this piece
  for (int i = 0; i < runs.GetSize(); ++i) {
    const CTextRun& run = *RunAt(runs, i);
    if (IsPlaceholder(run)) continue;
    const std::string_view text = run.m_strText.View();
    const std::string_view href = run.m_strHref.View();
    if (run.m_strText == ellipsis && !ContinuesAt(token, position, run)) {
      pieces[static_cast<size_t>(i)] = Piece{-1, LinkOfHref(pieces, runs, i, token)};
      skipped = true;
      continue;
    }
    while (token < m_tokens.size()) {
      const Token& candidate = m_tokens[token];
      const size_t found =
          skipped && candidate.href == href ? candidate.text.find(text, position) : position;
      if (!text.empty() && found != std::string::npos && candidate.href == href &&
          candidate.text.compare(found, text.size(), text) == 0) {
        const int byte = PlainByteOf(candidate, static_cast<int>(found));
        pieces[static_cast<size_t>(i)] = Piece{CharacterOf(byte), candidate.link};
        position = found + text.size();
        break;
      }
      if (!skipped && position < candidate.text.size() && IsWhiteSpace(candidate.text[position])) {
        ++position;
      } else {
        ++token;
        position = 0;
      }
    }
    skipped = false;
  }
  return pieces;
}

bool LabelText::ContinuesAt(size_t token, size_t position, const CTextRun& run) const {
  if (token >= m_tokens.size()) return false;
  const Token& candidate = m_tokens[token];
  const std::string_view text = run.m_strText.View();
  return candidate.href == run.m_strHref.View() &&
         candidate.text.compare(position, text.size(), text) == 0;
}

// An ellipsis piece belongs to the link of the piece it stands beside,
// before it or, at a line's start, after it.
int LabelText::LinkOfHref(const std::vector<Piece>& pieces, const CObArray& runs, int i,
                          size_t token) const {
  const CTextRun& run = *RunAt(runs, i);
  if (run.m_strHref.IsEmpty()) return -1;
  if (i > 0 && RunAt(runs, i - 1)->m_strHref == run.m_strHref &&
      RunAt(runs, i - 1)->m_nLine == run.m_nLine)
    return pieces[static_cast<size_t>(i - 1)].link;
  // The piece after is not mapped yet: its link is the first with that target from here on.
  const std::string_view href = run.m_strHref.View();
  for (size_t t = token; t < m_tokens.size(); ++t) {
    if (m_tokens[t].href == href && m_tokens[t].link >= 0) return m_tokens[t].link;
  }
  return -1;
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

namespace {

// breakBefore[b] = 1 where line layout may end a line in front of byte b.
std::vector<unsigned char> BreakOpportunities(const std::string& text) {
  const int size = static_cast<int>(text.size());
  if (line_breaks::NeedsClusters(text.data(), size)) {
    line_breaks::Segmentation segmentation;
    line_breaks::Segment(text.data(), size, segmentation);
    return segmentation.breakBefore;
  }
  std::vector<unsigned char> breaks(text.size(), 1);
  for (size_t b = 1; b < text.size(); ++b)
    breaks[b] = !(IsWordLetter(text[b - 1]) && IsWordLetter(text[b]));
  return breaks;
}

}  // namespace

int LabelText::WidestUnbreakable(CDC* dc) const {
  int widest = 0;
  for (const Token& token : m_tokens) {
    const std::string& text = token.text;
    std::vector<int> advances(text.size(), 0);
    std::unique_ptr<CFont> font(token.style.CreateFont(dc));
    CFont* previous = dc->SelectObject(font.get());
    ::GetClusterAdvances(dc->m_hAttribDC, text.data(), static_cast<int>(text.size()),
                         advances.data());
    if (previous) dc->SelectObject(previous);
    const std::vector<unsigned char> breaks = BreakOpportunities(text);
    int stretch = 0;
    for (size_t b = 0; b < text.size(); ++b) {
      if (breaks[b]) stretch = 0;
      if (IsWhiteSpace(text[b])) continue;
      stretch += advances[b];
      widest = std::max(widest, stretch);
    }
  }
  return widest;
}

}  // namespace tessello_widget
