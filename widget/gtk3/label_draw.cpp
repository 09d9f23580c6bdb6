// gtk3 glue (GTK 3 over the core; the text is the core's to paint): the
// theme's background, the paint through GTK's cairo context, the focus frame.
#include <cmath>

#include "widget/gtk3/label_handlers.h"
#include "widget/gtk3/label_state.h"

namespace tessello_widget {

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
  const GdkRGBA& c = state->m_hoverColour;
  const COLORREF hover =
      RGB(static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
          static_cast<int>(std::lround(c.blue * 255)));
  state->Paint(cr, width, height, clipped ? &area : nullptr, hover, state->m_hoverUnderline);
  cairo_restore(cr);

  if (gtk_widget_has_visible_focus(widget)) {
    for (const RECT& r : state->LinkRectangles(state->m_focusLink)) {
      gtk_render_focus(context, cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  }
  return FALSE;
}

}  // namespace tessello_widget
