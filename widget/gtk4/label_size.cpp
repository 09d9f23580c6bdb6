// gtk4 glue (GTK 4 over the core; the sizes, and their cache per width, are
// the core's): measure in height-for-width, the allocation, and the
// resolution GTK's settings give text (gtk-xft-dpi), as GtkLabel follows it.
#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

// gtk-xft-dpi is in 1024ths of a dot per inch; -1 or 0 mean the default.
int ReadDpi(GtkWidget* widget) {
  int xftDpi = -1;
  g_object_get(gtk_widget_get_settings(widget), "gtk-xft-dpi", &xftDpi, nullptr);
  return xftDpi > 0 ? (xftDpi + 512) / 1024 : 96;
}

GtkSizeRequestMode LabelRequestMode(GtkWidget*) { return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void LabelMeasure(GtkWidget* widget, GtkOrientation orientation, int forSize, int* minimum,
                  int* natural, int* minimumBaseline, int* naturalBaseline) {
  LabelState* state = StateOf(widget);
  int min = 0, nat = 0;
  state->Widths(&min, &nat);
  if (orientation == GTK_ORIENTATION_HORIZONTAL) {
    *minimum = min;
    *natural = nat;
  } else {
    *minimum = *natural = state->HeightForWidth(forSize < 0 ? min : forSize);
  }
  *minimumBaseline = *naturalBaseline = -1;
}

void LabelSizeAllocate(GtkWidget* widget, int, int, int) { PresentMenu(widget); }

// The display's settings may change their resolution (a desktop's text
// scaling): the layout follows, as GtkLabel's does.
void LabelSystemSettingChanged(GtkWidget* widget, GtkSystemSetting setting) {
  if (setting == GTK_SYSTEM_SETTING_DPI) FollowResolution(widget);
  ParentClass()->system_setting_changed(widget, setting);
}

// A new scale factor keeps every size, but the text is drawn anew for the
// new pixels.
void OnScaleFactor(GtkWidget* widget, GParamSpec*, gpointer) { gtk_widget_queue_draw(widget); }

void OnScrolled(GtkAdjustment*, gpointer data) { gtk_widget_queue_draw(GTK_WIDGET(data)); }

void LabelRealize(GtkWidget* widget) {
  ParentClass()->realize(widget);
  FollowResolution(widget);  // the display's settings, now that there is one
  FollowScrolling(widget, true);
}

void LabelUnrealize(GtkWidget* widget) {
  FollowScrolling(widget, false);
  StateOf(widget)->DropPaintSurface();
  ParentClass()->unrealize(widget);
}

}  // namespace

SIZE LabelState::AllocatedSize() const {
  GtkWidget* widget = GTK_WIDGET(m_owner);
  return SIZE{gtk_widget_get_width(widget), gtk_widget_get_height(widget)};
}

void FollowResolution(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  const int dpi = ReadDpi(widget);
  if (dpi == state->Dpi()) return;
  state->SetDpi(dpi);
  gtk_widget_queue_resize(widget);
}

void InstallSizeHandlers(GtkWidgetClass* widget_class) {
  widget_class->get_request_mode = LabelRequestMode;
  widget_class->measure = LabelMeasure;
  widget_class->size_allocate = LabelSizeAllocate;
  widget_class->system_setting_changed = LabelSystemSettingChanged;
  widget_class->realize = LabelRealize;
  widget_class->unrealize = LabelUnrealize;
}

// FIXME: only the nearest scrollable is followed; one scrolled window
// inside another scrolling leaves the label drawn as it was.
void FollowScrolling(GtkWidget* widget, bool follow) {
  for (LabelState::ScrollWatch& watch : StateOf(widget)->m_scrollWatches) {
    if (!watch.adjustment) continue;
    for (gulong handler : watch.handlers) g_signal_handler_disconnect(watch.adjustment, handler);
    g_object_unref(watch.adjustment);
    watch = LabelState::ScrollWatch();
  }
  if (!follow) return;
  GtkWidget* scrollable = gtk_widget_get_parent(widget);
  while (scrollable && !GTK_IS_SCROLLABLE(scrollable))
    scrollable = gtk_widget_get_parent(scrollable);
  if (!scrollable) return;
  GtkAdjustment* adjustments[] = {gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(scrollable)),
                                  gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(scrollable))};
  for (int i = 0; i < 2; ++i) {
    if (!adjustments[i]) continue;
    LabelState::ScrollWatch& watch = StateOf(widget)->m_scrollWatches[i];
    watch.adjustment = GTK_ADJUSTMENT(g_object_ref(adjustments[i]));
    watch.handlers[0] =
        g_signal_connect(watch.adjustment, "value-changed", G_CALLBACK(OnScrolled), widget);
    watch.handlers[1] =
        g_signal_connect(watch.adjustment, "changed", G_CALLBACK(OnScrolled), widget);
  }
}

void FollowScaleFactor(GtkWidget* widget) {
  g_signal_connect(widget, "notify::scale-factor", G_CALLBACK(OnScaleFactor), nullptr);
}

}  // namespace tessello_widget
