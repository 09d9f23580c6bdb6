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

// The colours of the "selection" node of a label, as the theme gives
// GtkLabel's selection: GTK 3 lets other widgets have one only through a
// widget path.
LabelCore::SelectionColours SelectedColours(GtkWidget* widget) {
  GtkStyleContext* parent = gtk_widget_get_style_context(widget);
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_style_context_get_path(parent));
  // Themes style a label's selection ("label selection"), not ours.
  gtk_widget_path_append_type(path, GTK_TYPE_LABEL);
  gtk_widget_path_iter_set_object_name(path, -1, "label");
  gtk_widget_path_append_type(path, G_TYPE_NONE);
  gtk_widget_path_iter_set_object_name(path, -1, "selection");
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_parent(context, parent);
  const GtkStateFlags state = static_cast<GtkStateFlags>(
      GTK_STATE_FLAG_SELECTED | (gtk_widget_has_focus(widget) ? GTK_STATE_FLAG_FOCUSED : 0));
  gtk_style_context_set_state(context, state);
  GdkRGBA text{};
  GdkRGBA* background = nullptr;
  gtk_style_context_get_color(context, state, &text);
  gtk_style_context_get(context, state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &background, nullptr);
  const LabelCore::SelectionColours colours{ColourRef(text), ColourRef(*background)};
  gdk_rgba_free(background);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  return colours;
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
  const LabelCore::SelectionColours selected =
      state->m_selection.Empty() ? LabelCore::SelectionColours{} : SelectedColours(widget);
  state->Paint(cr, width, height, clipped ? &area : nullptr, ColourRef(state->m_hoverColour),
               state->m_hoverUnderline, selected);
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
