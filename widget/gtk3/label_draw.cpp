// gtk3 glue (GTK 3 over the core; the text is the core's to paint): the
// theme's colour for text the markup leaves uncoloured, the background CSS
// gives (none by default, so the parent's shows), the paint through GTK's
// cairo context, the focus frame.
#include <cmath>

#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

namespace {

// Cairo's colour as the painter's; COLORREF has no alpha, so it is dropped.
COLORREF ColourRef(const GdkRGBA& c) {
  return RGB(static_cast<int>(std::lround(c.red * 255)),
             static_cast<int>(std::lround(c.green * 255)),
             static_cast<int>(std::lround(c.blue * 255)));
}

}  // namespace

// The colours the theme gives the label in the selected state (GTK 3 lets
// no widget outside GTK have a selection node of its own).
LabelCore::SelectionColours SelectedColours(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  gtk_style_context_save(context);
  const GtkStateFlags state =
      static_cast<GtkStateFlags>(gtk_style_context_get_state(context) | GTK_STATE_FLAG_SELECTED |
                                 (gtk_widget_has_focus(widget) ? GTK_STATE_FLAG_FOCUSED : 0));
  gtk_style_context_set_state(context, state);
  GdkRGBA text{};
  GdkRGBA* background = nullptr;
  gtk_style_context_get_color(context, state, &text);
  gtk_style_context_get(context, state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &background, nullptr);
  gtk_style_context_restore(context);
  const GdkRGBA fill = background ? *background : GdkRGBA{0.2, 0.4, 0.8, 1.0};
  if (background) gdk_rgba_free(background);
  return LabelCore::SelectionColours{ColourRef(text), ColourRef(fill)};
}

void QueueDrawRect(GtkWidget* widget, const RECT& rect) {
  // One pixel around covers underlines and antialiased edges.
  gtk_widget_queue_draw_area(widget, rect.left - 1, rect.top - 1, rect.right - rect.left + 2,
                             rect.bottom - rect.top + 2);
}

gboolean LabelDraw(GtkWidget* widget, cairo_t* cr) {
  LabelState* state = StateOf(widget);
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  gtk_render_background(context, cr, 0, 0, width, height);
  state->EnsureLayout();

  cairo_save(cr);
  GdkRectangle clip{};
  const bool clipped = gdk_cairo_get_clip_rectangle(cr, &clip);
  const RECT area{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
  state->Paint(cr, width, height, clipped ? &area : nullptr, ColourRef(state->m_hoverColour),
               state->m_hoverUnderline, SelectedColours(widget));
  cairo_restore(cr);

  if (gtk_widget_has_visible_focus(widget)) {
    for (const RECT& r : state->LinkRectangles(state->m_focusLink)) {
      gtk_render_focus(context, cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  }
  return FALSE;
}

// The theme, or CSS given to the label, changed: uncoloured text takes the
// CSS colour of the label's state.
void LabelStyleUpdated(GtkWidget* widget) {
  ParentClass()->style_updated(widget);
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  GdkRGBA colour{};
  gtk_style_context_get_color(context, gtk_style_context_get_state(context), &colour);
  StateOf(widget)->SetTextColour(ColourRef(colour));
  gtk_widget_queue_draw(widget);
}

}  // namespace tessello_widget
