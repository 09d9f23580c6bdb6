/*
 * Builds markup by drawing weighted random pieces and joining them until the requested length is
 * reached. Next chooses between words, blanks, line breaks, entities and tags, and the helpers
 * draw the details from the same generator. Because all draws share one sequence, adding, removing
 * or reordering a draw changes the markup that an existing seed produces.
 */
#include "tests/support/markup_generator.h"

std::string MarkupGenerator::Word(int low, int high) {
  std::string word;
  const int length = Between(low, high);
  for (int i = 0; i < length; ++i) {
    // Of 20 equally likely values, 15 give a letter, 2 a digit, 2 a punctuation mark and 1 a byte
    // from 0x80 up.
    const int kind = Between(0, 19);
    if (kind < 15) {
      word += static_cast<char>(Between(0, 1) ? 'a' + Between(0, 25) : 'A' + Between(0, 25));
    } else if (kind < 17) {
      word += static_cast<char>('0' + Between(0, 9));
    } else if (kind < 19) {
      word += Pick({",", ".", "'", "-", "!", "?", ";", ":"});
    } else {
      word += static_cast<char>(Between(0x80, 0xFF));
    }
  }
  return word;
}

std::string MarkupGenerator::FontAttributes() {
  std::string attributes;
  const int count = Between(0, 3);
  for (int i = 0; i < count; ++i) {
    switch (Between(0, 3)) {
      case 0:
        // The empty choice yields an attribute with no value, and attributes may repeat within one
        // tag, so both reach the parser.
        attributes += std::string(" face=") +
                      Pick({"Arial", "\"Times New Roman\"", "\"Courier New\"", "tahoma", "x", ""});
        break;
      case 1:
        attributes += std::string(" size=") + Pick({"", "+", "-"}) + std::to_string(Between(0, 9));
        break;
      case 2:
        attributes += std::string(" color=") +
                      Pick({"red", "Blue", "GREEN", "#123456", "#F00", "#", "bogus", "navy"});
        break;
      default:
        attributes += " x=y";
    }
  }
  return attributes;
}

std::string MarkupGenerator::Tag() {
  switch (Between(0, 12)) {
    case 0:
      return Pick({"<b>", "</b>", "<strong>", "</strong>"});
    case 1:
      return Pick({"<i>", "</i>", "<em>", "</em>"});
    case 2:
      return Pick({"<u>", "</u>"});
    case 3:
      return "<br>";
    case 4:
      return std::string("<p") +
             Pick({"", " align=left", " align=center", " align=right", " align=middle",
                   " ALIGN=RIGHT align=center"}) +
             ">";
    case 5:
      return "</p>";
    case 6:
      return Pick({"<center>", "</center>"});
    case 7:
      return std::string("<a href=") + Pick({"example.com", "\"a b\"", "x", ""}) + ">";
    case 8:
      return "</a>";
    case 9:
    // Two of the 13 values lead here, making font tags with attributes twice as likely as any
    // other case.
    case 10:
      return "<font" + FontAttributes() + ">";
    case 11:
      return "</font>";
    default:
      // Mixes empty, unknown, oddly spaced and self-closing forms with a few named tags.
      return Pick({"<>", "<zz>", "< b >", "<br/>", "<pre>", "<abbr>", "</abbr>"});
  }
}

std::string MarkupGenerator::Entity() {
  // Includes an already escaped entity, an unknown name and bare ampersands beside the ordinary
  // entities.
  return Pick({"&lt;", "&gt;", "&amp;", "&quot;", "&amp;lt;", "&nbsp;", "& ", "&x;", "&"});
}

std::string MarkupGenerator::Next(int length) {
  std::string markup;
  // The length is checked only between pieces, so the result can overshoot: Next(10) with 9 bytes
  // so far may still add an 80-byte word and return 89.
  while (static_cast<int>(markup.size()) < length) {
    const int kind = Between(0, 29);
    if (kind < 14) {
      markup += Word(1, 9);
    } else if (kind < 20) {
      markup += std::string(static_cast<size_t>(Between(1, 3)), ' ');
    } else if (kind < 21) {
      markup += Word(20, 80);  // wider than many lines
    } else if (kind < 23) {
      markup += "\r\n";
    } else if (kind < 24) {
      markup += Entity();
    } else {
      markup += Tag();
    }
  }
  return markup;
}
