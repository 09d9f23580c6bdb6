// gobject glue (GObject, GLib and the GTK API that GTK 3 and GTK 4 have
// alike, over the core): what TesselloLabel's two libraries share, one
// source compiled into each. These files include their toolkit's own
// "label_state.h" from the library's include path, and must not call
// toolkit-version-specific API; what differs is a function each toolkit's
// glue defines, declared at the end. Not part of the public API.
#pragma once

#include <gtk/gtk.h>
#include <tessello/tessello.h>

#include <string>

#include "platform/core/wintypes.h"
#include "widget/core/caret_move.h"
#include "widget/core/text_bounds.h"

namespace tessello_widget {

// label_properties.cpp: the GtkLabel properties, installed from id
// `firstId` on; Set and Get answer false for an id that is none of theirs.
void InstallLayoutProperties(GObjectClass* object_class, guint firstId);
bool SetLayoutProperty(GObject* object, guint id, const GValue* value);
bool GetLayoutProperty(GObject* object, guint id, GValue* value);

// label_tooltip.cpp: the "query-tooltip" handler: a link's target, or the
// whole text of an ellipsized label.
gboolean LabelQueryTooltip(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip);

// label_object.cpp: the class's properties (the layout ones too), its
// "activate-link" signal and CSS name; and the signal's emission for a
// link of the label.
void InstallLabelClass(TesselloLabelClass* klass);
void ActivateLink(TesselloLabel* label, int link);

// word_part.cpp: what a character is to words (see text_bounds.h), by
// GLib's Unicode data.
WordPart WordPartOf(const std::u32string& plain, int offset);

// caret_keys.cpp: the caret move a key asks for; false for any other key.
bool MoveOfKey(guint keyval, CaretMove* move);

// label_launch.cpp: the class handler of "activate-link": the launcher, and
// its message on failure.
gboolean DefaultActivateLink(TesselloLabel* label, const gchar* uri);

// Each toolkit's own, from here on.
// label_type.cpp's set-up of a new label (its state is made) and of the
// class: the handlers, dispose and the parts that differ.
void InitLabel(TesselloLabel* label);
void InitLabelClass(TesselloLabelClass* klass);
// The message that a link's target could not be opened, for the
// launcher's error `code`.
void ShowLinkError(GtkWidget* widget, UINT code);
// Links and a selectable label take the focus; links and an ellipsis give
// tooltips.
void UpdateAbilities(GtkWidget* widget);
// Repaints the hovered link, whose look a hover property gives.
void RedrawHoveredLink(TesselloLabel* label);
// Around new markup: what goes with the old text, and what the new one
// tells (`oldLength`: the old text's length).
void MarkupReplacing(GtkWidget* widget);
void MarkupReplaced(GtkWidget* widget, int oldLength);

}  // namespace tessello_widget
