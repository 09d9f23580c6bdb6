// core (no GTK, GLib or cairo): the text a label shows: the markup's plain
// text (tags removed, entities decoded, breaks as "\n"), its links with their
// character ranges, and the map from the painter's placed pieces back to
// characters. The text is held in the process's code page, as the painter's
// runs hold it; everything handed out counts characters (code points, as ATK
// counts them), converted from bytes by one table made with the text.
#pragma once

#include <string>
#include <vector>

#include "engine/markup.h"

namespace tessello_widget {

struct Link {
  std::string href;  // as written in the markup
  int start = 0;     // characters [start, end) of the plain text
  int end = 0;
};

// Where a placed piece sits in the plain text: its first character, or -1 for
// the placeholder of an empty line, and the link it belongs to, or -1.
struct Piece {
  int start = -1;
  int link = -1;
};

class LabelText {
 public:
  void Parse(const CString& markup, const CTextStyle& defaultStyle);

  // The plain text in the process's code page, one "\n" for each break.
  const std::string& Plain() const { return m_plain; }
  // Its characters: the code points, an ill-formed subpart (or a byte
  // Windows-1252 leaves undefined) being one U+FFFD.
  const std::u32string& Characters() const { return m_characters; }
  int Length() const { return static_cast<int>(m_characters.size()); }
  // The character that holds a byte of the plain text (Length() for the end
  // and beyond, 0 before the start).
  int CharacterOf(int byteOffset) const;
  // The first byte of a character (clamped to [0, Length()]).
  int ByteOf(int character) const;
  // The UTF-8 of characters [start, end), clamped to the text; valid UTF-8
  // whatever the markup held.
  std::string Utf8(int start, int end) const;

  const std::vector<Link>& Links() const { return m_links; }
  // The link holding the character, or -1.
  int LinkAt(int offset) const;
  // Offsets just behind each "\n" that stands for a break.
  const std::vector<int>& Breaks() const { return m_breaks; }

  // One entry for each placed run, in order.
  std::vector<Piece> MapPieces(const CObArray& runs) const;
  // The first character of every line as painted: the start, each break and
  // each wrap, ascending.
  std::vector<int> LineStarts(const CObArray& runs, const std::vector<Piece>& pieces) const;
  // The widest stretch that line layout never breaks (between two of its
  // break opportunities, blanks left out), in the fonts of the markup.
  int WidestUnbreakable(CDC* dc) const;

 private:
  struct Token {
    std::string text;
    std::string href;
    CTextStyle style;
    int start = 0;            // its first byte in the plain text
    std::vector<int> breaks;  // byte positions of its "\r\n" pairs
    int link = -1;
  };
  // The plain text's byte for a byte of a token's text.
  int PlainByteOf(const Token& token, int position) const;
  // Whether the run's text follows at `position` of token `token`.
  bool ContinuesAt(size_t token, size_t position, const CTextRun& run) const;
  // The link of an ellipsis piece (-1 when none), the text being read at `token`.
  int LinkOfHref(const std::vector<Piece>& pieces, const CObArray& runs, int i, size_t token) const;
  // Appends a token's text to the plain text and its characters.
  void AppendText(Token& token);

  std::vector<Token> m_tokens;
  std::string m_plain;
  std::u32string m_characters;
  std::vector<int> m_characterStarts{0};  // the first byte of each character, then the length
  std::vector<Link> m_links;
  std::vector<int> m_breaks;
};

}  // namespace tessello_widget
