// gtk4 glue (GTK 4 over the core's selection and caret moves): a selectable
// label selects by press and drag (a double click by words, a triple click
// by lines), Shift with the arrows, Home and End, and Ctrl+A; Ctrl+C copies
// the selection to the clipboard, and it is offered as the primary
// selection, as GtkLabel does.
#include "widget/core/caret_move.h"
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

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
