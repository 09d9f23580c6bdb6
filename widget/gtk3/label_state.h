// gtk3 glue (GTK 3 over the core): what a TesselloLabel holds behind its
// GObject face, the core plus the GTK 3 parts (hover colour, cursor, menu,
// screen, accessible), and the calls the glue's files make into one another.
// Not part of the public API.
#pragma once

#include <gtk/gtk.h>
#include <tessello/tessello.h>

#include <string>

#include "widget/core/label_core.h"

namespace tessello_widget {

// A new label's hover colour: the painter's own.
constexpr GdkRGBA kDefaultHoverColour{GetRValue(kLinkHoverColour) / 255.0,
                                      GetGValue(kLinkHoverColour) / 255.0,
                                      GetBValue(kLinkHoverColour) / 255.0, 1.0};

class LabelState : public LabelCore {
 public:
  explicit LabelState(TesselloLabel* owner) : m_owner(owner) {}

  TesselloLabel* m_owner;
  std::string m_plainUtf8;  // the text get_text hands out, kept with the markup
  GdkRGBA m_hoverColour = kDefaultHoverColour;
  gboolean m_hoverUnderline = TRUE;
  bool m_pointerCursor = false;
  GtkWidget* m_menu = nullptr;
  std::string m_menuCopy;             // what the menu's item puts on the clipboard
  AtkObject* m_accessible = nullptr;  // weak; set while the accessible lives
  GdkScreen* m_screen = nullptr;      // whose resolution we follow
  gulong m_resolutionHandler = 0;

 protected:
  SIZE AllocatedSize() const override;
};

LabelState* StateOf(TesselloLabel* label);
LabelState* StateOf(GtkWidget* widget);
// The class TesselloLabel derives from, for chaining up.
GtkWidgetClass* ParentClass();

// Repaints a rectangle of the widget.
void QueueDrawRect(GtkWidget* widget, const RECT& rect);
// Emits "activate-link" for a link of the label.
void ActivateLink(TesselloLabel* label, int link);
// The class handler of "activate-link": the launcher, and its message on failure.
gboolean DefaultActivateLink(TesselloLabel* label, const gchar* uri);
// The hand pointer over a link, kept until the window exists.
void SetPointerCursor(GtkWidget* widget, bool pointer);
// The label follows the resolution of a screen (null: none).
void FollowScreen(TesselloLabel* label, GdkScreen* screen);
// Frames a link (-1: none) for the keyboard.
void SetFocusLink(GtkWidget* widget, int link);
// A menu for the link (or, for -1, the whole text), at the pointer of the
// event or, from the keyboard, below `anchor`.
void PopupMenu(GtkWidget* widget, int link, const GdkEvent* event, const RECT& anchor);

// The accessible learns of new markup and of the focused link.
void AccessibleTextChanged(AtkObject* accessible, int oldLength, int newLength);
void AccessibleFocusChanged(AtkObject* accessible, int oldLink, int newLink);

}  // namespace tessello_widget

G_BEGIN_DECLS
GType tessello_label_accessible_get_type(void);
G_END_DECLS
