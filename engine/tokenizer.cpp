#include "engine/tokenizer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/entities.h"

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

// The decoded text starts in a small block: most markups put only the two
// bytes of their break runs and a few entities there, and a layout of a few
// lines should not pay for a large one.
constexpr size_t kFirstDecodedBlock = 64;

// Runs are a few dozen bytes: one search answers for a good many of them.
constexpr size_t kSearchAhead = 4096;

// A markup's lengths and positions fit an int, as SharedText's do.
int Position(size_t at) { return static_cast<int>(at); }

// The bytes [at, at + 8) as one number, the first byte lowest.
// Written out byte by byte, which compilers make one load of.
std::uint64_t EightBytes(const char* at) {
  const auto byte = [at](int i) {
    return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  };
  return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
}

// The first `byte` of the bytes from `from` on, or npos. For the end of a
// tag: tags are mostly shorter than a library search takes to start, so
// this reads eight bytes at a time: the bytes that are `byte` are the zero
// bytes of word ^ pattern, and (x - 0x01..01) & ~x & 0x80..80 marks the
// lowest zero byte of x by its high bit (marks above it may be false).
size_t FindByte(std::string_view bytes, size_t from, char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = kOnes << 7;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(byte);
  size_t at = from;
  for (; at + 8 <= bytes.size(); at += 8) {
    const std::uint64_t x = EightBytes(bytes.data() + at) ^ pattern;
    const std::uint64_t marks = (x - kOnes) & ~x & kHighs;
    if (marks != 0) return at + static_cast<size_t>(__builtin_ctzll(marks)) / 8;
  }
  for (; at < bytes.size(); ++at) {
    if (bytes[at] == byte) return at;
  }
  return std::string_view::npos;
}

void AddCopy(CObArray& runs, const CTextRun& run) {
  AppendNewRun(runs, run, run.m_strText, 0, run.m_strText.GetLength());
}

}  // namespace

// No style is kept twice, so the slots are searched in place, in any order.
inline SharedStyle StyleCache::For(const CTextStyle& style) {
  const Key key = KeyOf(style);
  ++m_uses;
  for (unsigned slots = SlotsOf(key); slots != 0; slots &= slots - 1) {
    Recent& known = m_recent[static_cast<size_t>(__builtin_ctz(slots))];
    if (*known.style == style) {
      known.lastUse = m_uses;
      return known.style;
    }
  }
  Recent& made = m_count < kKept ? m_recent[m_count++] : LeastRecentlyUsed();
  made = Recent{key, m_uses, SharedStyle(m_nodes.Make(style))};
  return made.style;
}

// All slots are compared, not one after another up to the one that holds
// the key: which slot that is is as good as random, and a search stopping
// there was a mispredicted branch at nearly every change of style.
inline unsigned StyleCache::SlotsOf(Key key) const {
  unsigned slots = 0;
  for (size_t i = 0; i < kKept; ++i) slots |= static_cast<unsigned>(m_recent[i].key == key) << i;
  return slots & ((1u << m_count) - 1);
}

// The least of each slot's last use with the slot's number in the low bits:
// a minimum without a branch per slot, as which slot was used longest ago
// is as good as random and such branches were mispredicted half the time.
StyleCache::Recent& StyleCache::LeastRecentlyUsed() {
  static_assert(kKept == 8, "the slot's number takes three bits");
  std::uint64_t least = UINT64_MAX;
  for (size_t i = 0; i < kKept; ++i) least = std::min(least, m_recent[i].lastUse << 3 | i);
  return m_recent[least & 7];
}

inline StyleCache::Key StyleCache::KeyOf(const CTextStyle& style) {
  const auto size = static_cast<std::uint32_t>(style.m_nSizeIndex);
  return (static_cast<Key>(style.m_clrText) << 32) ^ (static_cast<Key>(size) << 24) ^
         (static_cast<Key>(style.m_bBold) << 16) ^ (static_cast<Key>(style.m_bItalic) << 8) ^
         static_cast<Key>(style.m_bUnderline);
}

bool NextByte::Searched(size_t first, size_t end) {
  if (m_found && m_next >= first) return true;
  const size_t to = std::min(m_bytes.size(), std::max(end, first + kSearchAhead));
  const size_t at = m_bytes.substr(0, to).find(m_byte, first);
  m_found = at != std::string_view::npos;
  m_next = m_found ? at : to;
  return m_found && m_next < end;
}

RunWriter::RunWriter(SharedText markup)
    : m_markup(std::move(markup)),
      m_ampersands(m_markup.View(), '&'),
      m_returns(m_markup.View(), '\r'),
      m_decoded(kFirstDecodedBlock) {}

inline bool RunWriter::Emit(int first, int count, const CTextStyle& style, WORD align,
                            const SharedString& target) {
  if (count <= 0) return false;
  const size_t at = static_cast<size_t>(first);
  const size_t length = static_cast<size_t>(count);
  // Numeric entities may decode to a break marker, so decoded text is searched.
  const bool decoded = m_ampersands.Within(at, length);
  if (decoded) {
    m_run.m_strText = Decoded(at, length);
  } else {
    m_run.m_strText.TakeMid(m_markup, first, count);
  }
  m_runMayBreak = decoded || m_returns.Within(at, length);
  Take(style, align, target);
  return true;
}

inline void RunWriter::EmitBreak(const CTextStyle& style, WORD align, const SharedString& target) {
  if (m_break.IsEmpty()) m_break = m_decoded.Append("\r\n", 2);
  m_run.m_strText = m_break;
  m_runMayBreak = true;
  Take(style, align, target);
}

SharedString RunWriter::Target(std::string_view href) {
  if (href.empty()) return SharedString();
  const size_t first = static_cast<size_t>(href.data() - m_markup.Bytes());
  return SharedString(m_markup.Mid(Position(first), Position(href.size())), m_targets);
}

SharedString RunWriter::CopiedTarget(const CString& href) {
  if (href.IsEmpty()) return SharedString();
  return SharedString(m_decoded.Append(href, static_cast<size_t>(href.GetLength())), m_targets);
}

SharedText RunWriter::Decoded(size_t first, size_t length) {
  const std::string decoded = DecodeEntities(std::string(m_markup.Bytes() + first, length));
  return m_decoded.Append(decoded.data(), decoded.size());
}

inline void RunWriter::Take(const CTextStyle& style, WORD align, const SharedString& target) {
  if (m_styleMayChange) TakeStyle(style);
  if (!m_run.m_strHref.SameAs(target)) m_run.m_strHref = target;
  m_run.m_nAlign = static_cast<BYTE>(align);
}

// Out of line, so that taking the rest stays inline in every run's path.
void RunWriter::TakeStyle(const CTextStyle& style) {
  if (*m_run.m_style != style) m_run.m_style = m_styles.For(style);
  m_styleMayChange = false;
}

RunTokenizer::RunTokenizer(const SharedText& markup, const CTextStyle& defaultStyle,
                           int defaultAlign)
    : m_writer(markup), m_bytes(markup.View()) {
  m_tags.style = defaultStyle;
  m_tags.defaultAlign = defaultAlign;
  m_tags.align = static_cast<WORD>(defaultAlign);
}

const CTextRun* RunTokenizer::Next() {
  for (;;) {
    if (m_tags.lineBreak) return EmitBreak();
    if (m_rest > m_bytes.size()) return nullptr;
    // The text in front of a tag is of any length: the library's wide steps pay there.
    const size_t open = m_bytes.find('<', m_rest);
    const size_t close = open == std::string_view::npos ? open : FindByte(m_bytes, open, '>');
    if (close == std::string_view::npos) {  // an unterminated tag stays text
      const bool emitted = EmitText(m_bytes.size());
      m_rest = m_bytes.size() + 1;
      return emitted ? &m_writer.Run() : nullptr;
    }
    const bool emitted = EmitText(open);
    // The run keeps the state in front of the tag.
    Interpret(open, close);
    if (emitted) return &m_writer.Run();
  }
}

inline bool RunTokenizer::EmitText(size_t end) {
  if (!m_writer.Emit(Position(m_rest), Position(end - m_rest), m_tags.style, m_tags.align,
                     m_target)) {
    return false;
  }
  m_tags.paragraphStart = false;
  return true;
}

inline void RunTokenizer::Interpret(size_t open, size_t close) {
  const std::string_view tag(m_bytes.data() + open + 1, close - open - 1);
  if (HandleTag(tag, m_tags)) m_writer.StyleMayChange();
  if (m_target.View() != m_tags.href) m_target = m_writer.Target(m_tags.href);
  m_rest = close + 1;
}

// The break run carries the state the tag has just left.
inline const CTextRun* RunTokenizer::EmitBreak() {
  m_tags.lineBreak = false;
  m_writer.EmitBreak(m_tags.style, m_tags.align, m_target);
  m_tags.paragraphStart = true;
  return &m_writer.Run();
}

bool EmitRun(CObArray& runs, const CString& text, const CTextStyle& style, WORD align,
             const CString& href) {
  RunWriter writer(text);
  if (!writer.Emit(0, text.GetLength(), style, align, writer.CopiedTarget(href))) return false;
  AddCopy(runs, writer.Run());
  return true;
}

void Tokenize(const CString& markup, const CTextStyle& defaultStyle, CObArray& runs,
              int defaultAlign) {
  RunTokenizer tokenizer(SharedText(markup), defaultStyle, defaultAlign);
  while (const CTextRun* run = tokenizer.Next()) AddCopy(runs, *run);
}
