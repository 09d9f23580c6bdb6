// gtk3 glue (GTK 3 over the core; boundaries and boxes are the core's): the
// label's plain text through AtkText and its links through AtkHypertext.
// Every offset is a character offset (a code point), as ATK counts.
#include <algorithm>
#include <string>

#include "widget/core/text_bounds.h"
#include "widget/gtk3/accessible.h"

namespace tessello_widget {

// Lookups go from the accessible to the label's state; without one they answer null, 0, -1 or
// FALSE. The boundary queries build a list of offsets, let Segment pick the span around the one
// asked for, and pass that span to Slice, whose new string the caller frees with g_free; there a
// negative end means the end of the text. Selection changes pass through SelectSpan to
// SetSelection. The two init functions at the end of each part put all this into ATK's interface
// tables.
gchar* Slice(const LabelState* state, int start, int end) {
  const int length = state->Text().Length();
  return g_strdup(state->Text().Utf8(start, end < 0 ? length : end).c_str());
}

namespace {

// Gives 0 for an offset outside the text, its very end included, so the caller needs no check of
// its own.
gunichar CharAt(const std::u32string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return 0;
  return plain[static_cast<size_t>(offset)];
}

using Characters = std::u32string;

// ---- AtkText

gchar* TextGetText(AtkText* text, gint start, gint end) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state ? Slice(state, start, end) : nullptr;
}

gint TextGetCharacterCount(AtkText* text) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state ? state->Text().Length() : 0;
}

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state ? CharAt(state->Text().Characters(), offset) : 0;
}

// No caret exists to report, not even while text is selected.
gint TextGetCaretOffset(AtkText*) { return -1; }

// Start and end are set to 0 before anything can fail, so the caller can read them even when the
// result is null or empty.
gchar* TextGetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  *start = *end = 0;
  if (!state) return nullptr;
  const Characters& plain = state->Text().Characters();
  const int length = static_cast<int>(plain.size());
  // The end of the text is still a valid place here: with 5 characters, offset 5 goes on to the
  // switch and 6 gives an empty string.
  if (offset < 0 || offset > length) return g_strdup("");
  switch (boundary) {
    // At the end of the text the min makes the span empty instead of letting it reach one past the
    // last character.
    case ATK_TEXT_BOUNDARY_CHAR:
      *start = offset;
      *end = std::min(offset + 1, length);
      break;
    case ATK_TEXT_BOUNDARY_WORD_START:
      Segment(WordStarts(plain, WordPartOf), offset, start, end);
      break;
    case ATK_TEXT_BOUNDARY_WORD_END:
      Segment(WordEnds(plain, WordPartOf), offset, start, end);
      break;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      Segment(SentenceStarts(plain), offset, start, end);
      break;
    case ATK_TEXT_BOUNDARY_LINE_START: {
      // The length closes the last line, which has no following start: starts 0 and 6 in a text of
      // 11 characters become 0, 6, 11.
      std::vector<int> starts = state->LineStarts();
      starts.push_back(length);
      Segment(starts, offset, start, end);
      break;
    }
    case ATK_TEXT_BOUNDARY_LINE_END: {
      // With 0 put in front, the first line has a lower bound too. If lines end at 5 and 11 the
      // list is 0, 5, 11, and offset 7 lies in the span from 5 to 11.
      std::vector<int> ends = LineEnds(plain, state->LineStarts());
      ends.insert(ends.begin(), 0);
      // A line end belongs to the line it closes: look just before it.
      Segment(ends, offset > 0 ? offset - 1 : 0, start, end);
      // Looking one back would give the last line again, so the end of the text gets an empty span
      // of its own.
      if (offset == length) *start = *end = length;
      break;
    }
  }
  return Slice(state, *start, *end);
}

// Unlike TextGetTextAtOffset, this needs a character at the offset: the end of the text is refused
// with null, and start and end stay -1.
gchar* TextGetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                             gint* start, gint* end) {
  LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  *start = *end = -1;
  if (!state) return nullptr;
  const Characters& plain = state->Text().Characters();
  const int length = static_cast<int>(plain.size());
  if (offset < 0 || offset >= length) return nullptr;
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      *start = offset;
      *end = offset + 1;
      break;
    // The start comes from the word starts around the offset; the end is then looked up among the
    // word ends from that start, not from the offset, so the space after a word need not become
    // part of it. The max keeps the end from falling before the start.
    case ATK_TEXT_GRANULARITY_WORD: {
      Segment(WordStarts(plain, WordPartOf), offset, start, end);
      int s = 0, e = 0;
      Segment(WordEnds(plain, WordPartOf), *start, &s, &e);
      *end = std::max(e, *start);
      break;
    }
    case ATK_TEXT_GRANULARITY_SENTENCE:
      Segment(SentenceStarts(plain), offset, start, end);
      break;
    case ATK_TEXT_GRANULARITY_LINE: {
      const std::vector<int> starts = state->LineStarts();
      const std::vector<int> ends = LineEnds(plain, starts);
      // Finds the first start beyond the offset and steps back one. With starts 0, 6, 12 and
      // offset 6, upper_bound stops at 12, index 2, so the line is 1. The same index is used in
      // both lists, which must therefore run in parallel.
      const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
      *start = starts[static_cast<size_t>(line)];
      *end = ends[static_cast<size_t>(line)];
      break;
    }
    case ATK_TEXT_GRANULARITY_PARAGRAPH: {
      // The breaks lie inside the text, so 0 and the length are added to bound the first and last
      // paragraph.
      std::vector<int> bounds = state->Text().Breaks();
      bounds.insert(bounds.begin(), 0);
      bounds.push_back(length);
      Segment(bounds, offset, start, end);
      // Leaves the newline out of the paragraph: a span of 0 to 6 with the newline at 5 becomes 0
      // to 5. An empty span is left as it is.
      if (*end > *start && plain[*end - 1] == U'\n') --*end;
      break;
    }
  }
  return Slice(state, *start, *end);
}

// All four results start as -1 and are written only once the box is found and converted, so a
// failure never leaves a mix. Only the corner is converted; width and height are taken from the
// box as they are.
void TextGetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width,
                             gint* height, AtkCoordType coords) {
  *x = *y = *width = *height = -1;
  TesselloLabel* label = LabelOf(ATK_OBJECT(text));
  if (!label) return;
  RECT box;
  if (!StateOf(label)->CharacterBox(offset, &box)) return;
  int left = box.left, top = box.top;
  if (!FromWidget(GTK_WIDGET(label), coords, &left, &top)) return;
  *x = left;
  *y = top;
  *width = box.right - box.left;
  *height = box.bottom - box.top;
}

// The point is converted in place, because OffsetAtPoint expects the widget's own coordinates. A
// failed conversion gives -1, as does a point on no character.
gint TextGetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
  TesselloLabel* label = LabelOf(ATK_OBJECT(text));
  if (!label || !ToWidget(GTK_WIDGET(label), coords, &x, &y)) return -1;
  return StateOf(label)->OffsetAtPoint(x, y);
}

// A selectable label has one selection at most; the others none.
gint TextGetNSelections(AtkText* text) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state && !state->m_selection.Empty() ? 1 : 0;
}

gchar* TextGetSelection(AtkText* text, gint number, gint* start, gint* end) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  *start = *end = 0;
  if (!state || number != 0 || state->m_selection.Empty()) return nullptr;
  *start = state->m_selection.Start();
  *end = state->m_selection.End();
  return Slice(state, *start, *end);
}

// Selects [start, end) of a selectable label, snapped to grapheme clusters.
gboolean SelectSpan(AtkText* text, gint start, gint end) {
  TesselloLabel* label = LabelOf(ATK_OBJECT(text));
  const LabelState* state = label ? StateOf(label) : nullptr;
  if (!state || !state->m_selectable) return FALSE;
  const ClusterMap& clusters = state->Clusters();
  const int length = state->Text().Length();
  // A negative start or end stands for the end of the text, and both are resolved before they are
  // snapped.
  SetSelection(GTK_WIDGET(label), Selection{clusters.Snap(start < 0 ? length : start),
                                            clusters.Snap(end < 0 ? length : end)});
  return TRUE;
}

gboolean TextAddSelection(AtkText* text, gint start, gint end) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  // A second selection is not possible.
  if (!state || !state->m_selection.Empty()) return FALSE;
  return SelectSpan(text, start, end);
}

// Replaces a selection that already exists, where TextAddSelection refuses.
gboolean TextSetSelection(AtkText* text, gint number, gint start, gint end) {
  return number == 0 ? SelectSpan(text, start, end) : FALSE;
}

gboolean TextRemoveSelection(AtkText* text, gint number) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  if (!state || number != 0 || state->m_selection.Empty()) return FALSE;
  // Clearing takes the same path as selecting, with a default Selection as the new value.
  SetSelection(GTK_WIDGET(LabelOf(ATK_OBJECT(text))), Selection());
  return TRUE;
}

}  // namespace

void TextInterfaceInit(AtkTextIface* iface) {
  iface->get_text = TextGetText;
  iface->get_character_count = TextGetCharacterCount;
  iface->get_character_at_offset = TextGetCharacterAtOffset;
  iface->get_caret_offset = TextGetCaretOffset;
  iface->get_text_at_offset = TextGetTextAtOffset;
  iface->get_string_at_offset = TextGetStringAtOffset;
  iface->get_character_extents = TextGetCharacterExtents;
  iface->get_offset_at_point = TextGetOffsetAtPoint;
  iface->get_n_selections = TextGetNSelections;
  iface->get_selection = TextGetSelection;
  iface->add_selection = TextAddSelection;
  iface->remove_selection = TextRemoveSelection;
  iface->set_selection = TextSetSelection;
}

// ---- AtkHypertext

namespace {

gint HypertextGetNLinks(AtkHypertext* hypertext) {
  return static_cast<gint>(Links(ATK_OBJECT(hypertext)).size());
}

AtkHyperlink* HypertextGetLink(AtkHypertext* hypertext, gint index) {
  // The accessible's own list of link objects is used here, and its size also gives the link
  // count, so each index below that count finds an entry.
  std::vector<AtkObject*>& links = Links(ATK_OBJECT(hypertext));
  if (index < 0 || index >= static_cast<gint>(links.size())) return nullptr;
  // No reference is added for the caller, who must not release the hyperlink.
  return AsLink(links[static_cast<size_t>(index)])->hyperlink;
}

gint HypertextGetLinkIndex(AtkHypertext* hypertext, gint offset) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(hypertext));
  return state ? state->Text().LinkAt(offset) : -1;
}

}  // namespace

void HypertextInterfaceInit(AtkHypertextIface* iface) {
  iface->get_n_links = HypertextGetNLinks;
  iface->get_link = HypertextGetLink;
  iface->get_link_index = HypertextGetLinkIndex;
}

}  // namespace tessello_widget
