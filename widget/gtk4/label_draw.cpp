// gtk4 glue (GTK 4 over the core; the text is the core's to paint): the
// snapshot, one cairo node holding the text, the focus frame around the
// framed link, and the CSS colour for text the markup leaves uncoloured.
// GTK draws the CSS background and border of the widget before the
// snapshot, so there is none unless CSS gives one and the parent's shows.
#include <cmath>

#include "widget/gtk4/label_state.h"

namespace tessello_widget {

namespace {

// The colour CSS gives the label in its state. GTK 4.10 has
// gtk_widget_get_color for it; Debian 12's GTK 4.8 has only the style
// context's.
GdkRGBA CssColour(GtkWidget* widget) {
  GdkRGBA colour{0, 0, 0, 1};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_style_context_get_color(gtk_widget_get_style_context(widget), &colour);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return colour;
}

// A one-pixel dotted frame in the text colour around each piece of the
// framed link, as GtkLabel frames a focused link.
void PaintFocusFrame(cairo_t* cr, LabelState* state, const GdkRGBA& colour) {
  static const double kDash[] = {1.0, 1.0};
  gdk_cairo_set_source_rgba(cr, &colour);
  cairo_set_line_width(cr, 1.0);
  cairo_set_dash(cr, kDash, 2, 0.0);
  for (const RECT& r : state->LinkRectangles(state->m_focusLink)) {
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  }
  cairo_stroke(cr);
}

// The part of the label that its ancestors show, in its own coordinates:
// each that clips its children (a viewport, the window) cuts it down.
RECT VisibleArea(GtkWidget* widget, int width, int height) {
  graphene_rect_t area;
  graphene_rect_init(&area, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
  for (GtkWidget* a = gtk_widget_get_parent(widget); a; a = gtk_widget_get_parent(a)) {
    const bool clips =
        gtk_widget_get_overflow(a) == GTK_OVERFLOW_HIDDEN || !gtk_widget_get_parent(a);
    graphene_rect_t bounds;
    if (!clips || !gtk_widget_compute_bounds(a, widget, &bounds)) continue;
    if (!graphene_rect_intersection(&area, &bounds, &area)) return RECT{0, 0, 0, 0};
  }
  return RECT{static_cast<int>(std::floor(area.origin.x)),
              static_cast<int>(std::floor(area.origin.y)),
              static_cast<int>(std::ceil(area.origin.x + area.size.width)),
              static_cast<int>(std::ceil(area.origin.y + area.size.height))};
}

void LabelSnapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
  LabelState* state = StateOf(widget);
  const int width = gtk_widget_get_width(widget);
  const int height = gtk_widget_get_height(widget);
  if (width <= 0 || height <= 0) return;
  state->EnsureLayout();
  // Only what shows is drawn, so a long text in a scrolled window costs
  // what is visible; scrolling draws anew (FollowScrolling).
  const RECT visible = VisibleArea(widget, width, height);
  if (IsRectEmpty(&visible)) return;
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, static_cast<float>(visible.left), static_cast<float>(visible.top),
                     static_cast<float>(visible.right - visible.left),
                     static_cast<float>(visible.bottom - visible.top));
  cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
  const GdkRGBA text = CssColour(widget);
  // FIXME: GTK 4 gives a widget of its own no selection node to read the
  // theme's selected colours from; these are Adwaita's.
  const LabelCore::SelectionColours selected{RGB(0xff, 0xff, 0xff), RGB(0x35, 0x84, 0xe4)};
  // The paint leaves its clip and colours on the context.
  cairo_save(cr);
  state->Paint(cr, width, height, &visible, ColourRef(state->m_hoverColour),
               state->m_hoverUnderline, selected);
  cairo_restore(cr);
  // Only Tab frames a link, so a framed link is keyboard focus to show;
  // GTK 4.8 leaves the window's focus invisible while Tab walks inside one
  // widget.
  if (gtk_widget_has_focus(widget)) PaintFocusFrame(cr, state, text);
  cairo_destroy(cr);
}

// The theme, or CSS given to the label, changed (its state too): uncoloured
// text takes the CSS colour.
void LabelCssChanged(GtkWidget* widget, GtkCssStyleChange* change) {
  ParentClass()->css_changed(widget, change);
  StateOf(widget)->SetTextColour(ColourRef(CssColour(widget)));
  gtk_widget_queue_draw(widget);
}

}  // namespace

void InstallDrawHandlers(GtkWidgetClass* widget_class) {
  widget_class->snapshot = LabelSnapshot;
  widget_class->css_changed = LabelCssChanged;
}

}  // namespace tessello_widget
