// gtk4 glue (GTK 4 over the core's selection and caret moves): a selectable
// label selects by press and drag (a double click by words, a triple click
// by lines), Shift with the arrows, Home and End, and Ctrl+A; Ctrl+C copies
// the selection to the clipboard, and it is offered as the primary
// selection, as GtkLabel does.
#include "widget/core/caret_move.h"
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

// Marks (an accent, a vowel sign) stay in their word; ideographs and emoji
// are words by themselves, as Chinese and Japanese put no blank between
// words.
WordPart WordPartOf(const std::u32string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return WordPart::None;
  const gunichar ch = plain[static_cast<size_t>(offset)];
  if (g_unichar_break_type(ch) == G_UNICODE_BREAK_IDEOGRAPHIC) return WordPart::Alone;
  return g_unichar_isalnum(ch) || g_unichar_ismark(ch) ? WordPart::Joined : WordPart::None;
}

Granularity GranularityOf(int presses) {
  if (presses == 2) return Granularity::kWord;
  if (presses >= 3) return Granularity::kLine;
  return Granularity::kCharacter;
}

void UnitAtPoint(LabelState* state, int x, int y, int* start, int* end) {
  UnitAt(state->Text().Characters(), state->Clusters(), WordPartOf, state->LineStarts(),
         state->m_granularity, state->CaretAtPoint(x, y), start, end);
}

void OfferPrimary(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  if (state->m_selection.Empty()) return;
  gdk_clipboard_set_text(gtk_widget_get_primary_clipboard(widget), state->SelectedUtf8().c_str());
}

void SetSelection(GtkWidget* widget, Selection selection) {
  LabelState* state = StateOf(widget);
  const Selection old = state->m_selection;
  if (old.anchor == selection.anchor && old.cursor == selection.cursor) return;
  state->m_selection = selection;
  gtk_widget_queue_draw(widget);
}

// The caret move a key asks for; false for any other key.
bool MoveOfKey(guint keyval, CaretMove* move) {
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      *move = CaretMove::kPreviousCluster;
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      *move = CaretMove::kNextCluster;
      return true;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      *move = CaretMove::kLineStart;
      return true;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      *move = CaretMove::kLineEnd;
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      *move = CaretMove::kLineAbove;
      return true;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      *move = CaretMove::kLineBelow;
      return true;
    default:
      return false;
  }
}

}  // namespace

void SelectableChanged(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable) SetSelection(widget, Selection());
  state->m_selecting = false;
  UpdateAbilities(widget);
}

bool SelectionPress(GtkWidget* widget, int presses, int x, int y, int link) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable) return false;
  state->m_granularity = GranularityOf(presses);
  state->m_pressedLink = state->m_granularity == Granularity::kCharacter ? link : -1;
  UnitAtPoint(state, x, y, &state->m_pressStart, &state->m_pressEnd);
  SetSelection(widget, Selection{state->m_pressStart, state->m_pressEnd});
  state->m_selecting = true;
  if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  if (state->m_granularity != Granularity::kCharacter) OfferPrimary(widget);
  return true;
}

// The drag gesture reports a drag once it passes GTK's threshold: the link
// it began on is then not opened.
void SelectionDrag(GtkWidget* widget, int x, int y) {
  LabelState* state = StateOf(widget);
  if (!state->m_selecting) return;
  state->m_pressedLink = -1;
  int start = 0, end = 0;
  UnitAtPoint(state, x, y, &start, &end);
  SetSelection(widget, ExtendByUnits(state->m_pressStart, state->m_pressEnd, start, end));
}

void SelectionRelease(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  if (!state->m_selecting) return;
  state->m_selecting = false;
  OfferPrimary(widget);
}

bool SelectionKeyPress(GtkWidget* widget, guint keyval, GdkModifierType modifiers) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable) return false;
  CaretMove move;
  int moved = 0;
  if (modifiers == GDK_SHIFT_MASK && MoveOfKey(keyval, &move)) {
    if (!MoveCaret(*state, WordPartOf, move, state->m_selection.cursor, &moved)) return true;
    SetSelection(widget, Selection{state->m_selection.anchor, moved});
    OfferPrimary(widget);
    return true;
  }
  if (modifiers != GDK_CONTROL_MASK) return false;
  const guint key = gdk_keyval_to_lower(keyval);
  if (key == GDK_KEY_c || key == GDK_KEY_Insert) {
    if (!state->m_selection.Empty()) {
      gdk_clipboard_set_text(gtk_widget_get_clipboard(widget), state->SelectedUtf8().c_str());
    }
    return true;
  }
  if (key == GDK_KEY_a) {
    SetSelection(widget, Selection{0, state->Text().Length()});
    OfferPrimary(widget);
    return true;
  }
  return false;
}

}  // namespace tessello_widget
