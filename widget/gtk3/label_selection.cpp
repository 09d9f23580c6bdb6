// gtk3 glue (GTK 3 over the core's selection): a selectable label's
// selection by press and drag (a double click by words, a triple click by
// lines), Shift with the arrows, Home and End, Ctrl+A; Ctrl+C copies it to
// CLIPBOARD and it is offered as PRIMARY; the theme's selected colours; the
// select-on-focus setting.
#include <cmath>

#include "widget/gtk3/accessible.h"
#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

// Runs a selectable label's selection from the press to the clipboard. A press selects the unit
// its click count asks for and records it in m_pressStart and m_pressEnd; motion past the drag
// threshold extends from there, and the release offers the text as PRIMARY. Keys copy the
// selection, select all or move its cursor end. Changes go through SetSelection, which repaints
// and tells the accessible object. The pointer and keyboard handlers ask here first and go on to
// the links when the answer is false.
Granularity GranularityOf(GdkEventType type) {
  if (type == GDK_2BUTTON_PRESS) return Granularity::kWord;
  if (type == GDK_3BUTTON_PRESS) return Granularity::kLine;
  return Granularity::kCharacter;
}

// Finds the caret offset nearest the point's place in the text, then lets UnitAt widen it to the
// character, word or line there; start and end are text offsets.
void UnitAtPoint(LabelState* state, Granularity granularity, int x, int y, int* start, int* end) {
  const int offset = state->CaretAtPoint(x, y);
  UnitAt(state->Text().Characters(), state->Clusters(), WordPartOf, state->LineStarts(),
         granularity, offset, start, end);
}

void RepaintSpan(GtkWidget* widget, int start, int end) {
  for (const RECT& box : StateOf(widget)->SpanRectangles(start, end)) QueueDrawRect(widget, box);
}

// The selection for PRIMARY, as X11 programs paste it with the middle button.
void OfferPrimary(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  // An empty selection leaves PRIMARY alone, so a plain click does not replace what another
  // program has offered.
  if (state->m_selection.Empty()) return;
  const std::string text = state->SelectedUtf8();
  GtkClipboard* primary =
      gtk_clipboard_get_for_display(gtk_widget_get_display(widget), GDK_SELECTION_PRIMARY);
  gtk_clipboard_set_text(primary, text.c_str(), static_cast<gint>(text.size()));
}

void CopySelection(GtkWidget* widget) {
  const LabelState* state = StateOf(widget);
  if (state->m_selection.Empty()) return;
  const std::string text = state->SelectedUtf8();
  GtkClipboard* clipboard =
      gtk_clipboard_get_for_display(gtk_widget_get_display(widget), GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
}

}  // namespace

void SetSelection(GtkWidget* widget, Selection selection) {
  LabelState* state = StateOf(widget);
  const Selection old = state->m_selection;
  // Compares the ends, not the span: anchor 2 with cursor 5 and anchor 5 with cursor 2 cover the
  // same text, but Shift and an arrow move a different end.
  if (old.anchor == selection.anchor && old.cursor == selection.cursor) return;
  state->m_selection = selection;
  RepaintSpan(widget, old.Start(), old.End());
  RepaintSpan(widget, selection.Start(), selection.End());
  if (state->m_accessible) AccessibleSelectionChanged(state->m_accessible);
}

// Expects m_selectable to hold its new value already. Ending the drag makes SelectionMotion ignore
// further motion until the next press.
void SelectableChanged(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable) SetSelection(widget, Selection());
  state->m_selecting = false;
  UpdateAbilities(widget);
}

bool SelectionPress(GtkWidget* widget, GdkEventButton* event, int link) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable || event->button != GDK_BUTTON_PRIMARY) return false;
  const int x = static_cast<int>(std::floor(event->x));
  const int y = static_cast<int>(std::floor(event->y));
  state->m_granularity = GranularityOf(event->type);
  // GDK sends a plain press before the double-click event, and that press has set the link.
  // Setting it to -1 here keeps the release from opening it when the user is selecting a word or
  // line.
  state->m_pressedLink = state->m_granularity == Granularity::kCharacter ? link : -1;
  int start = 0, end = 0;
  UnitAtPoint(state, state->m_granularity, x, y, &start, &end);
  const bool extend = (event->state & GDK_SHIFT_MASK) && event->type == GDK_BUTTON_PRESS;
  if (extend) {
    // Shift and a click move the cursor; the anchor stays.
    state->m_pressStart = state->m_pressEnd = state->m_selection.anchor;
    // With the anchor at 3 and a unit that starts at 10, the selection runs from 3 to 10. Both
    // press offsets are now 3, so a drag that follows also extends from the anchor.
    SetSelection(widget, Selection{state->m_selection.anchor, start});
  } else {
    state->m_pressStart = start;
    state->m_pressEnd = end;
    SetSelection(widget, Selection{start, end});
  }
  state->m_selecting = true;
  state->m_dragged = false;
  state->m_pressX = x;
  state->m_pressY = y;
  if (!gtk_widget_has_focus(widget)) {
    // The grab can run the focus-in handler before it returns. The flag keeps SelectionFocusIn
    // from selecting the whole text when the click has left the selection empty.
    state->m_inClick = true;
    gtk_widget_grab_focus(widget);
    state->m_inClick = false;
  }
  if (state->m_granularity != Granularity::kCharacter) OfferPrimary(widget);
  return true;
}

void SelectionMotion(GtkWidget* widget, int x, int y) {
  LabelState* state = StateOf(widget);
  if (!state->m_selecting) return;
  // The threshold is tested only until it is first passed; after that, moving back close to the
  // press still updates the selection.
  if (!state->m_dragged &&
      !gtk_drag_check_threshold(widget, state->m_pressX, state->m_pressY, x, y)) {
    return;
  }
  // A drag selects: the link it began on is not opened.
  state->m_dragged = true;
  state->m_pressedLink = -1;
  int start = 0, end = 0;
  UnitAtPoint(state, state->m_granularity, x, y, &start, &end);
  // Both units are passed whole, such as a pressed word at 6 to 11 and a word at 0 to 5 under the
  // pointer, because the drag can run either way from the press.
  SetSelection(widget, ExtendByUnits(state->m_pressStart, state->m_pressEnd, start, end));
}

void SelectionRelease(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  // LabelButtonRelease calls this for every primary release, so one that ends no selecting press
  // must leave PRIMARY as it is.
  if (!state->m_selecting) return;
  state->m_selecting = false;
  OfferPrimary(widget);
}

bool SelectionKeyPress(GtkWidget* widget, GdkEventKey* event) {
  LabelState* state = StateOf(widget);
  if (!state->m_selectable) return false;
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  // Lower case makes Ctrl+C and Ctrl+A work with Caps Lock on, when the key value is a capital.
  const guint key = gdk_keyval_to_lower(event->keyval);
  // The key counts as handled even when nothing is selected; CopySelection then leaves the
  // clipboard unchanged.
  if (modifiers == GDK_CONTROL_MASK && (key == GDK_KEY_c || key == GDK_KEY_Insert)) {
    CopySelection(widget);
    return true;
  }
  if (modifiers == GDK_CONTROL_MASK && key == GDK_KEY_a) {
    SetSelection(widget, Selection{0, state->Text().Length()});
    OfferPrimary(widget);
    return true;
  }
  CaretMove move;
  int moved = 0;
  // A key that is no caret move, or a move that MoveCaret turns down, falls through to false, and
  // LabelKeyPress goes on with it.
  if (modifiers == GDK_SHIFT_MASK && MoveOfKey(event->keyval, &move) &&
      MoveCaret(*state, WordPartOf, move, state->m_selection.cursor, &moved)) {
    SetSelection(widget, Selection{state->m_selection.anchor, moved});
    OfferPrimary(widget);
    return true;
  }
  return false;
}

void SelectionFocusIn(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  // An existing selection is kept, so coming back to the label by Tab does not replace it with the
  // whole text.
  if (!state->m_selectable || state->m_inClick || !state->m_selection.Empty()) return;
  gboolean selectOnFocus = FALSE;
  g_object_get(gtk_widget_get_settings(widget), "gtk-label-select-on-focus", &selectOnFocus,
               nullptr);
  if (selectOnFocus) SetSelection(widget, Selection{0, state->Text().Length()});
}

}  // namespace tessello_widget
