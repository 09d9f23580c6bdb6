// core (no GTK, GLib or cairo): the text a label shows: the markup's plain
// text (tags removed, entities decoded, breaks as "\n"), its links with their
// character ranges, and the map from the painter's placed pieces back to
// characters. Text stays Windows-1252, one byte a character, so byte offsets
// are the character offsets that ATK counts.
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

  const std::string& Plain() const { return m_plain; }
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
  // The widest stretch that line layout never breaks (a word of ASCII
  // letters or one other byte), in the fonts of the markup.
  int WidestUnbreakable(CDC* dc) const;

 private:
  struct Token {
    std::string text;
    std::string href;
    CTextStyle style;
    int start = 0;            // its first character in the plain text
    std::vector<int> breaks;  // byte positions of its "\r\n" pairs
    int link = -1;
  };
  int OffsetOf(const Token& token, int position) const;

  std::vector<Token> m_tokens;
  std::string m_plain;
  std::vector<Link> m_links;
  std::vector<int> m_breaks;
};

}  // namespace tessello_widget
