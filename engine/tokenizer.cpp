#include "engine/tokenizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/entities.h"
#include "engine/tags.h"

namespace {

// Decoding restarts its search for a '&' at the first character after every
// replacement. Nothing in front of the '&' just replaced can hold one, so the
// search may as well go on from there: one pass, with the same result. The
// '&' that an entity leaves behind is put back in front of the rest of the text,
// where it starts a new entity when a ';' follows it somewhere.
std::string DecodeEntities(std::string text) {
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
  return decoded;
}

// The shared styles met last: text goes back and forth between a handful of
// styles, so a new run's style is mostly one of these.
class StyleCache {
 public:
  StyleCache() { m_recent.reserve(kKept); }

  // Newest first: text mostly returns to a style it left a tag or two ago.
  // No style is kept twice, so the order decides only how soon it is found.
  SharedStyle For(const CTextStyle& style) {
    const Key key = KeyOf(style);
    for (auto known = m_recent.rbegin(); known != m_recent.rend(); ++known) {
      if (known->key == key && *known->style == style) return known->style;
    }
    if (m_recent.size() == kKept) m_recent.erase(m_recent.begin());
    m_recent.push_back(Recent{key, SharedStyle(style)});
    return m_recent.back().style;
  }

 private:
  // The fields styles mostly differ in (colour, size, bold, italic,
  // underline) folded into one number kept beside each style, so that most
  // styles that differ are told apart by one comparison, without a look at
  // the style itself. Equal styles have equal keys; equal keys are compared
  // whole.
  using Key = std::uint64_t;
  struct Recent {
    Key key;
    SharedStyle style;
  };

  static Key KeyOf(const CTextStyle& style) {
    const auto size = static_cast<std::uint32_t>(style.m_nSizeIndex);
    return (static_cast<Key>(style.m_clrText) << 32) ^ (static_cast<Key>(size) << 24) ^
           (static_cast<Key>(style.m_bBold) << 16) ^ (static_cast<Key>(style.m_bItalic) << 8) ^
           static_cast<Key>(style.m_bUnderline);
  }

  static constexpr size_t kKept = 8;
  std::vector<Recent> m_recent;
};

// A markup's lengths and positions fit an int, as SharedText's do.
int Position(size_t at) { return static_cast<int>(at); }

// Makes the runs: their text is a slice of the markup where decoding leaves
// it as it is, else of a buffer of decoded text; so is a link target. Their
// style and target are shared with the runs before them while they stay the
// same.
class RunWriter {
 public:
  RunWriter(SharedText markup, const std::function<void(const CTextRun&)>& take)
      : m_markup(std::move(markup)), m_nextAmpersand(m_markup.View().find('&')), m_take(take) {}

  // The run of the markup's bytes [first, first + count) unless that is
  // empty; returns whether it was not.
  bool Emit(int first, int count, const CTextStyle& style, WORD align, const SharedString& target) {
    if (count <= 0) return false;
    const char* text = m_markup.Bytes() + first;
    const size_t length = static_cast<size_t>(count);
    m_run.m_strText = HasAmpersand(static_cast<size_t>(first), length)
                          ? Decoded(std::string(text, length))
                          : m_markup.Mid(first, count);
    Take(style, align, target);
    return true;
  }

  // The run of a line break, "\r\n": every one shares the same two bytes.
  void EmitBreak(const CTextStyle& style, WORD align, const SharedString& target) {
    if (m_break.IsEmpty()) m_break = m_decoded.Append("\r\n", 2);
    m_run.m_strText = m_break;
    Take(style, align, target);
  }

  // The link target href as the runs hold it: a slice of the markup's tag
  // when the tag (a view of the markup) spells it out as it is, else a copy.
  SharedString Target(const CString& href, std::string_view tag = std::string_view()) {
    if (href.IsEmpty()) return SharedString();
    const std::string_view bytes(href, static_cast<size_t>(href.GetLength()));
    const size_t at = tag.find(bytes);
    if (at == std::string_view::npos) return m_decoded.Append(bytes.data(), bytes.size());
    const size_t tagFirst = static_cast<size_t>(tag.data() - m_markup.Bytes());
    return m_markup.Mid(Position(tagFirst + at), href.GetLength());
  }

 private:
  // Runs come in the markup's order: the '&' found last answers for every
  // run up to it, so most runs need no search of their own.
  bool HasAmpersand(size_t first, size_t length) {
    if (m_nextAmpersand < first) m_nextAmpersand = m_markup.View().find('&', first);
    return m_nextAmpersand - first < length;
  }

  SharedText Decoded(std::string text) {
    const std::string decoded = DecodeEntities(std::move(text));
    return m_decoded.Append(decoded.data(), decoded.size());
  }

  void Take(const CTextStyle& style, WORD align, const SharedString& target) {
    if (*m_run.m_style != style) m_run.m_style = m_styles.For(style);
    if (!m_run.m_strHref.SameAs(target)) m_run.m_strHref = target;
    m_run.m_nAlign = static_cast<BYTE>(align);
    m_take(m_run);
  }

  SharedText m_markup;
  size_t m_nextAmpersand;  // the first '&' of the markup past the runs so far, or npos
  TextBuffer m_decoded;
  SharedText m_break;
  StyleCache m_styles;
  CTextRun m_run;  // the fields the next run shares with the last
  const std::function<void(const CTextRun&)>& m_take;
};

void AddCopy(CObArray& runs, const CTextRun& run) {
  auto copy = std::make_unique<CTextRun>(run);
  runs.Add(copy.get());
  copy.release();
}

}  // namespace

bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href) {
  const std::function<void(const CTextRun&)> add = [&runs](const CTextRun& run) {
    AddCopy(runs, run);
  };
  RunWriter writer(text, add);
  return writer.Emit(0, text.GetLength(), style, align, writer.Target(href));
}

void TokenizeRuns(const SharedText& markup, const CTextStyle& defaultStyle, int defaultAlign,
                  const std::function<void(const CTextRun&)>& take,
                  const std::function<bool()>& done) {
  RunWriter writer(markup, take);
  const std::string_view bytes = markup.View();
  // The remaining markup is markup from rest on; a position instead of a cut
  // copy keeps long markup linear.
  size_t rest = 0;
  CTextStyle style = defaultStyle;
  FontStack fontStack;
  bool lineBreak = false;
  bool paragraphStart = true;
  WORD align = static_cast<WORD>(defaultAlign);
  CString href;
  SharedString target;  // href as the runs hold it

  for (;;) {
    if (done && done()) return;
    const size_t open = bytes.find('<', rest);
    if (open == std::string_view::npos) break;
    const size_t close = bytes.find('>', open);
    if (close == std::string_view::npos) break;  // an unterminated tag stays text
    if (writer.Emit(Position(rest), Position(open - rest), style, align, target)) {
      paragraphStart = false;
    }
    const std::string_view tag = bytes.substr(open + 1, close - open - 1);
    lineBreak = false;
    HandleTag(tag, style, fontStack, lineBreak, align, defaultAlign, paragraphStart, href);
    if (target != href) target = writer.Target(href, tag);
    rest = close + 1;
    // The break run carries the state the tag has just left.
    if (lineBreak) {
      writer.EmitBreak(style, align, target);
      paragraphStart = true;
    }
  }
  writer.Emit(Position(rest), Position(bytes.size() - rest), style, align, target);
}

void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign) {
  TokenizeRuns(SharedText(markup), defaultStyle, defaultAlign,
               [&runs](const CTextRun& run) { AddCopy(runs, run); });
}
