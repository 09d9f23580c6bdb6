// gtk3 glue (GTK 3 over the core; the sizes are the core's): the label's
// window, its size requests and the screen whose resolution it follows.
#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

// Feeds the screen's resolution into the label's state and answers GTK's sizing calls from that
// state. A DPI reaches the state when the label takes up another screen or when the followed
// screen's resolution changes, and a queued resize then makes GTK ask for the sizes again. The
// allocation that comes back is stored on the widget and, once realized, applied to the label's
// own child window.
int ReadDpi(GdkScreen* screen) {
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  // Adding 0.5 before the truncating cast rounds to the nearest whole DPI: 119.6 becomes 120. Zero
  // and GDK's -1 for an unset resolution both give 96.
  return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

void OnResolution(GdkScreen* screen, GParamSpec*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(data);
  StateOf(widget)->SetDpi(ReadDpi(screen));
  gtk_widget_queue_resize(widget);
}

}  // namespace

SIZE LabelState::AllocatedSize() const {
  GtkWidget* widget = GTK_WIDGET(m_owner);
  return SIZE{gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
}

// The state holds one reference to the screen it follows. The handler carries the label as a bare
// pointer, so it must be disconnected before the label goes; passing null does that and returns
// the DPI to 96.
void FollowScreen(TesselloLabel* label, GdkScreen* screen) {
  LabelState* state = StateOf(label);
  if (state->m_screen == screen) return;
  if (state->m_screen) {
    // Disconnecting comes first, as the unref may free the screen.
    g_signal_handler_disconnect(state->m_screen, state->m_resolutionHandler);
    g_object_unref(state->m_screen);
  }
  state->m_screen = screen ? GDK_SCREEN(g_object_ref(screen)) : nullptr;
  state->m_resolutionHandler =
      screen ? g_signal_connect(screen, "notify::resolution", G_CALLBACK(OnResolution), label) : 0;
  state->SetDpi(ReadDpi(screen));
}

void LabelScreenChanged(GtkWidget* widget, GdkScreen* previous) {
  FollowScreen(TESSELLO_LABEL(widget), gtk_widget_get_screen(widget));
  gtk_widget_queue_resize(widget);
  if (ParentClass()->screen_changed) ParentClass()->screen_changed(widget, previous);
}

void LabelRealize(GtkWidget* widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  gtk_widget_set_realized(widget, TRUE);
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.x = allocation.x;
  attributes.y = allocation.y;
  attributes.width = allocation.width;
  attributes.height = allocation.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK |
                          GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                          GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                          GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK;
  // The mask says which optional attributes GDK reads; without GDK_WA_X and GDK_WA_Y the position
  // would be ignored.
  GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  // The widget takes over the window's reference; registering it routes its events here.
  gtk_widget_set_window(widget, window);
  gtk_widget_register_window(widget, window);
  // A cursor chosen before the window existed.
  LabelState* state = StateOf(widget);
  if (state->m_pointerCursor) {
    // Cleared so that the call is a change from false to true, not a repeat.
    state->m_pointerCursor = false;
    SetPointerCursor(widget, true);
  }
}

void LabelUnrealize(GtkWidget* widget) {
  StateOf(widget)->m_pointerCursor = false;
  StateOf(widget)->DropPaintSurface();
  // Last, because GTK destroys the window here.
  ParentClass()->unrealize(widget);
}

void LabelSizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  gtk_widget_set_allocation(widget, allocation);
  // Before realizing there is no window to move; LabelRealize later places it from the stored
  // allocation.
  if (gtk_widget_get_realized(widget)) {
    gdk_window_move_resize(gtk_widget_get_window(widget), allocation->x, allocation->y,
                           allocation->width, allocation->height);
  }
}

GtkSizeRequestMode LabelRequestMode(GtkWidget*) { return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void LabelPreferredWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  int min = 0, nat = 0;
  StateOf(widget)->Widths(&min, &nat);
  *minimum = min;
  *natural = nat;
}

void LabelPreferredHeightForWidth(GtkWidget* widget, gint width, gint* minimum, gint* natural) {
  *minimum = *natural = StateOf(widget)->HeightForWidth(width);
}

// With no width offered, answers with the height needed at the minimum width.
void LabelPreferredHeight(GtkWidget* widget, gint* minimum, gint* natural) {
  int min = 0, nat = 0;
  StateOf(widget)->Widths(&min, &nat);
  *minimum = *natural = StateOf(widget)->HeightForWidth(min);
}

// The height is ignored, since width never depends on it in height-for-width mode.
void LabelPreferredWidthForHeight(GtkWidget* widget, gint, gint* minimum, gint* natural) {
  LabelPreferredWidth(widget, minimum, natural);
}

}  // namespace tessello_widget
