// gtk3 glue (GTK 3 over the core): the label's accessible, a
// GtkWidgetAccessible of role LABEL whose children are its links; it tells
// ATK when the markup or the framed link changes, and maps widget points to
// ATK's coordinates.
#include <string>
#include <vector>

#include "widget/gtk3/accessible.h"

namespace {

// Gives assistive technologies the label's name and link children, and keeps the children in step
// with the markup. Children are made when first asked for and cached in the private state. The
// cache can grow but cannot notice new markup, so a markup change has to drop it before it is read
// again; a dropped child loses its way back to the label and answers as defunct. The label reaches
// its accessible through a plain pointer in its state, set on initialize and cleared when the
// widget goes. Queries come in through the class functions, and changes go out as ATK signals.
struct TesselloLabelAccessible {
  GtkWidgetAccessible parent;
};
struct TesselloLabelAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};
// Both are pointers because GObject hands out zeroed memory and runs no C++ constructors on it:
// the instance's init makes the objects and finalize deletes them.
struct AccessiblePrivate {
  std::vector<AtkObject*>* links;  // our references to the link children
  std::string* name;               // the plain text handed out as the name
};
using TesselloLabelAccessiblePrivate = AccessiblePrivate;

}  // namespace

namespace tessello_widget {

TesselloLabel* LabelOf(AtkObject* accessible) {
  if (!accessible) return nullptr;
  // An assistive technology may hold the accessible longer than the widget lives, so callers have
  // to expect null.
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return widget && TESSELLO_IS_LABEL(widget) ? TESSELLO_LABEL(widget) : nullptr;
}

LabelState* StateOfAccessible(AtkObject* accessible) {
  TesselloLabel* label = LabelOf(accessible);
  return label ? StateOf(label) : nullptr;
}

// ---- coordinates

bool FromWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y) {
  // Without a GdkWindow there is no origin to measure from; x and y are left untouched then.
  GdkWindow* window = gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr;
  if (!window) return false;
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  *x += originX;
  *y += originY;
  // Up to here the point is in screen coordinates. With the window at (130, 250) and its toplevel
  // at (100, 200), the point (5, 5) is (135, 255) on the screen and (35, 55) in the toplevel.
  if (coords == ATK_XY_WINDOW) {
    int topX = 0, topY = 0;
    gdk_window_get_origin(gdk_window_get_toplevel(window), &topX, &topY);
    *x -= topX;
    *y -= topY;
  } else if (coords == ATK_XY_PARENT) {
    AtkObject* parent = atk_object_get_parent(gtk_widget_get_accessible(widget));
    if (parent && ATK_IS_COMPONENT(parent)) {
      int px = 0, py = 0;
      // Asked for in screen coordinates, to match the point it is subtracted from.
      atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, nullptr, nullptr, ATK_XY_SCREEN);
      *x -= px;
      *y -= py;
    }
  }
  return true;
}

// The mapping is a plain shift, so sending (0, 0) through FromWidget yields the shift itself: if
// that is (30, 50), the point (35, 55) goes back to (5, 5).
bool ToWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y) {
  int originX = 0, originY = 0;
  if (!FromWidget(widget, coords, &originX, &originY)) return false;
  *x -= originX;
  *y -= originY;
  return true;
}

}  // namespace tessello_widget

// GLib's type macros cast its functions the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(TesselloLabelAccessible, tessello_label_accessible,
                        GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_ADD_PRIVATE(TesselloLabelAccessible)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, tessello_widget::TextInterfaceInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERTEXT,
                                                      tessello_widget::HypertextInterfaceInit))
#pragma GCC diagnostic pop

namespace tessello_widget {

namespace {

AccessiblePrivate* PrivateOf(AtkObject* accessible) {
  return static_cast<AccessiblePrivate*>(
      tessello_label_accessible_get_instance_private(G_TYPE_CHECK_INSTANCE_CAST(
          accessible, tessello_label_accessible_get_type(), TesselloLabelAccessible)));
}

}  // namespace

// Adds the children still missing and does not shorten the list. The list owns the references;
// callers borrow them, and DropLinks ends their use.
std::vector<AtkObject*>& Links(AtkObject* accessible) {
  std::vector<AtkObject*>& links = *PrivateOf(accessible)->links;
  const LabelState* state = StateOfAccessible(accessible);
  const size_t count = state ? state->Text().Links().size() : 0;
  while (links.size() < count) links.push_back(NewLink(accessible, static_cast<int>(links.size())));
  return links;
}

namespace {

// Old links answer as defunct from now on, whoever still holds them.
void DropLinks(AtkObject* accessible, bool announce) {
  std::vector<AtkObject*>& links = *PrivateOf(accessible)->links;
  // Goes from last to first, so that each announced index is still the child's place among those
  // left: three links go as 2, 1, 0.
  for (size_t i = links.size(); i-- > 0;) {
    AtkObject* link = links[i];
    // Cut off before the signals, so a listener that queries the link at once already finds it
    // defunct.
    AsLink(link)->owner = nullptr;
    if (announce) {
      g_signal_emit_by_name(accessible, "children-changed::remove", static_cast<guint>(i), link);
      atk_object_notify_state_change(link, ATK_STATE_DEFUNCT, TRUE);
    }
    // Released after the signals, which hand the link to their listeners.
    g_object_unref(link);
  }
  links.clear();
}

void AccessibleInitialize(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(tessello_label_accessible_parent_class)->initialize(accessible, data);
  // Stored without a reference, so AccessibleWidgetUnset has to clear it.
  if (data && TESSELLO_IS_LABEL(data)) StateOf(TESSELLO_LABEL(data))->m_accessible = accessible;
  atk_object_set_role(accessible, ATK_ROLE_LABEL);
}

const gchar* AccessibleGetName(AtkObject* accessible) {
  if (accessible->name) return accessible->name;  // one the program set
  const LabelState* state = StateOfAccessible(accessible);
  if (!state) return nullptr;
  // ATK's callers do not free a name, so the string stays in the private state. The pointer holds
  // until the next call refills it.
  std::string& name = *PrivateOf(accessible)->name;
  name = state->PlainUtf8();
  return name.c_str();
}

gint AccessibleGetNChildren(AtkObject* accessible) {
  return static_cast<gint>(Links(accessible).size());
}

AtkObject* AccessibleRefChild(AtkObject* accessible, gint index) {
  std::vector<AtkObject*>& links = Links(accessible);
  if (index < 0 || index >= static_cast<gint>(links.size())) return nullptr;
  // The caller gets a reference of its own, besides the one the list keeps.
  return ATK_OBJECT(g_object_ref(links[static_cast<size_t>(index)]));
}

// Clears the label's pointer first, so the label no longer reports to an accessible that has lost
// its widget. The links go without signals.
void AccessibleWidgetUnset(GtkAccessible* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(accessible);
  if (widget && TESSELLO_IS_LABEL(widget)) StateOf(TESSELLO_LABEL(widget))->m_accessible = nullptr;
  DropLinks(ATK_OBJECT(accessible), false);
  if (GTK_ACCESSIBLE_CLASS(tessello_label_accessible_parent_class)->widget_unset)
    GTK_ACCESSIBLE_CLASS(tessello_label_accessible_parent_class)->widget_unset(accessible);
}

void AccessibleFinalize(GObject* object) {
  AtkObject* accessible = ATK_OBJECT(object);
  // Has to come before the list is deleted. If the widget was unset earlier, it finds the list
  // empty.
  DropLinks(accessible, false);
  AccessiblePrivate* priv = PrivateOf(accessible);
  delete priv->links;
  delete priv->name;
  G_OBJECT_CLASS(tessello_label_accessible_parent_class)->finalize(object);
}

}  // namespace

}  // namespace tessello_widget

static void tessello_label_accessible_init(TesselloLabelAccessible* accessible) {
  AccessiblePrivate* priv = tessello_widget::PrivateOf(ATK_OBJECT(accessible));
  priv->links = new std::vector<AtkObject*>();
  priv->name = new std::string();
}

static void tessello_label_accessible_class_init(TesselloLabelAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = tessello_widget::AccessibleFinalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->initialize = tessello_widget::AccessibleInitialize;
  atk_class->get_name = tessello_widget::AccessibleGetName;
  atk_class->get_n_children = tessello_widget::AccessibleGetNChildren;
  atk_class->ref_child = tessello_widget::AccessibleRefChild;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = tessello_widget::AccessibleWidgetUnset;
}

namespace tessello_widget {

// Call it once the state holds the new text, as the new children are made from that. The whole
// text counts as replaced: going from 5 to 8 characters sends a delete of (0, 5) and an insert of
// (0, 8), and a length of 0 sends nothing.
void AccessibleTextChanged(AtkObject* accessible, int oldLength, int newLength) {
  DropLinks(accessible, true);
  if (oldLength > 0) g_signal_emit_by_name(accessible, "text-changed::delete", 0, oldLength);
  if (newLength > 0) g_signal_emit_by_name(accessible, "text-changed::insert", 0, newLength);
  // The old children had to go first, or Links would return them again for the new markup.
  std::vector<AtkObject*>& links = Links(accessible);
  for (size_t i = 0; i < links.size(); ++i) {
    g_signal_emit_by_name(accessible, "children-changed::add", static_cast<guint>(i), links[i]);
  }
  // The name is the plain text unless the program set one, so it may have changed too.
  g_object_notify(G_OBJECT(accessible), "accessible-name");
}

// An index outside the current links, such as -1, is passed over: going from -1 to 2 only reports
// link 2. The old link is cleared first, so two links are not reported as focused at once.
void AccessibleFocusChanged(AtkObject* accessible, int oldLink, int newLink) {
  std::vector<AtkObject*>& links = Links(accessible);
  const int count = static_cast<int>(links.size());
  if (oldLink >= 0 && oldLink < count) {
    atk_object_notify_state_change(links[static_cast<size_t>(oldLink)], ATK_STATE_FOCUSED, FALSE);
  }
  if (newLink >= 0 && newLink < count) {
    atk_object_notify_state_change(links[static_cast<size_t>(newLink)], ATK_STATE_FOCUSED, TRUE);
    g_signal_emit_by_name(accessible, "link-selected", newLink);
  }
}

// The signal carries no range; listeners ask the AtkText interface for it.
void AccessibleSelectionChanged(AtkObject* accessible) {
  g_signal_emit_by_name(accessible, "text-selection-changed");
}

}  // namespace tessello_widget
