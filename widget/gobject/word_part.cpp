// gobject glue (GLib's Unicode data for the core's word boundaries, for
// GTK 3 and GTK 4 alike; no toolkit-version-specific API here): what a
// character is to words, for double-click selection, caret moves and the
// accessible's word boundaries.
#include "widget/gobject/label_glue.h"

namespace tessello_widget {

// Marks (an accent, a vowel sign of an Indic script) stay in their word;
// characters of the ideographic line-breaking class (CJK ideographs, most
// kana, pictographs such as emoji) are words by themselves, as Chinese and
// Japanese put no blank between words.
WordPart WordPartOf(const std::u32string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return WordPart::None;
  const gunichar ch = plain[static_cast<size_t>(offset)];
  if (g_unichar_break_type(ch) == G_UNICODE_BREAK_IDEOGRAPHIC) return WordPart::Alone;
  return g_unichar_isalnum(ch) || g_unichar_ismark(ch) ? WordPart::Joined : WordPart::None;
}

}  // namespace tessello_widget
