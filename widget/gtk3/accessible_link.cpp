// gtk3 glue (GTK 3 over the core; boxes come from the core): the label's
// links as ATK objects: a child of role LINK for each and the AtkHyperlink
// that points at it.
//
// Sections: the link children (their state, AtkAction, AtkHyperlinkImpl,
// AtkComponent, the object); the hyperlinks; making a link.
#include "widget/gtk3/accessible.h"

namespace tessello_widget {

namespace {

// Presents a link as a pair of objects: a child that can be located and activated, and a hyperlink
// that gives its target and text range. Neither keeps a copy of the link's data. The child holds
// the label's accessible and an index, and answers that need the data go through LinkState, which
// looks the link up in the current markup and yields null once it is gone. An activation from
// either object waits for the main loop and is looked up again when it runs. NewLink ties the pair
// together; until then a child counts as gone.
struct TesselloLabelLinkClass {
  AtkObjectClass parent_class;
};

// The link owns the hyperlink, so a counted reference back would keep both alive for ever. A
// client may hold the hyperlink longer than the link lives, so code that follows the pointer has
// to allow for null.
struct TesselloLabelHyperlink {
  AtkHyperlink parent;
  TesselloLabelLink* link;  // weak: cleared when the link object goes
};
struct TesselloLabelHyperlinkClass {
  AtkHyperlinkClass parent_class;
};

// Declared here because the casts need them before the G_DEFINE macros further down define them.
GType tessello_label_link_get_type();
GType tessello_label_hyperlink_get_type();

}  // namespace

TesselloLabelLink* AsLink(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, tessello_label_link_get_type(), TesselloLabelLink);
}

namespace {

// ---- the link children

// The link's state in the label, or null once the link is gone.
LabelState* LinkState(TesselloLabelLink* link, const Link** record) {
  if (!link || !link->owner) return nullptr;
  LabelState* state = StateOfAccessible(link->owner);
  // The index is compared with the links of the current markup, which may be fewer than when this
  // child was made.
  if (!state || link->index >= static_cast<int>(state->Text().Links().size())) return nullptr;
  // Written only on success. It points into the label's own list, so read it at once and do not
  // keep it across a markup change.
  if (record) *record = &state->Text().Links()[static_cast<size_t>(link->index)];
  return state;
}

// Carries a reference to the link, taken in LinkDoAction and given back in ActivateLater, so the
// link outlives the wait even if the label drops it.
struct PendingActivation {
  TesselloLabelLink* link;
};

// Runs after the AT's call has returned, as a handler may take its time.
gboolean ActivateLater(gpointer data) {
  auto* pending = static_cast<PendingActivation*>(data);
  TesselloLabel* label = pending->link->owner ? LabelOf(pending->link->owner) : nullptr;
  // Looked up anew, because the markup or the widget may have gone since the action was queued;
  // nothing is activated then.
  if (label && LinkState(pending->link, nullptr)) ActivateLink(label, pending->link->index);
  // Released only now, as a handler run by the activation may change the markup and so drop the
  // list's own reference.
  g_object_unref(pending->link);
  delete pending;
  return G_SOURCE_REMOVE;
}

// Serves the link and its hyperlink alike. TRUE means that the activation is queued, not that the
// link has opened. A null link, from a hyperlink that has outlived its link, fails in LinkState
// before a reference is taken.
gboolean LinkDoAction(TesselloLabelLink* link, gint index) {
  if (index != 0 || !LinkState(link, nullptr)) return FALSE;
  auto* pending = new PendingActivation{AsLink(g_object_ref(link))};
  g_idle_add(ActivateLater, pending);
  return TRUE;
}

gboolean LinkActionDo(AtkAction* action, gint index) { return LinkDoAction(AsLink(action), index); }
// One action, so index 0 is the only one the functions below and LinkDoAction accept.
gint LinkActionCount(AtkAction*) { return 1; }
const gchar* LinkActionName(AtkAction*, gint index) { return index == 0 ? "activate" : nullptr; }
const gchar* LinkActionDescription(AtkAction*, gint index) {
  return index == 0 ? "Opens the link" : nullptr;
}

void LinkActionInit(AtkActionIface* iface) {
  iface->do_action = LinkActionDo;
  iface->get_n_actions = LinkActionCount;
  iface->get_name = LinkActionName;
  iface->get_description = LinkActionDescription;
}

AtkHyperlink* LinkGetHyperlink(AtkHyperlinkImpl* impl) {
  // ATK's caller receives a reference of its own and releases it.
  return ATK_HYPERLINK(g_object_ref(AsLink(impl)->hyperlink));
}

void LinkHyperlinkImplInit(AtkHyperlinkImplIface* iface) {
  iface->get_hyperlink = LinkGetHyperlink;
}

// The box around every piece of the link, in widget coordinates.
bool LinkBox(TesselloLabelLink* link, RECT* box) {
  LabelState* state = LinkState(link, nullptr);
  if (!state) return false;
  // UnionRect ignores an empty rectangle, so the first piece becomes the box as it is. For a link
  // broken over two lines, the pieces (80, 0, 120, 16) and (0, 16, 30, 32) give (0, 0, 120, 32).
  SetRectEmpty(box);
  for (const RECT& piece : state->LinkRectangles(link->index)) UnionRect(box, box, &piece);
  return !IsRectEmpty(box);
}

void LinkGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coords) {
  // All four stay -1 if the link is gone, has no pieces or its widget has no window.
  int left = -1, top = -1, w = -1, h = -1;
  TesselloLabelLink* link = AsLink(component);
  RECT box;
  if (LinkBox(link, &box)) {
    left = box.left;
    top = box.top;
    // Only the corner is moved, as a shift leaves the size alone. LabelOf is not null here, since
    // LinkBox has just found the label's state.
    if (FromWidget(GTK_WIDGET(LabelOf(link->owner)), coords, &left, &top)) {
      w = box.right - box.left;
      h = box.bottom - box.top;
    } else {
      // The corner already holds widget coordinates, which must not pass for the ones asked for.
      left = top = -1;
    }
  }
  if (x) *x = left;
  if (y) *y = top;
  if (width) *width = w;
  if (height) *height = h;
}

void LinkComponentInit(AtkComponentIface* iface) { iface->get_extents = LinkGetExtents; }

// GLib's type macros cast its functions the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(TesselloLabelLink, tessello_label_link, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, LinkActionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERLINK_IMPL, LinkHyperlinkImplInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, LinkComponentInit))
#pragma GCC diagnostic pop

AtkObject* LinkGetParent(AtkObject* object) { return AsLink(object)->owner; }

// A dropped link has no place among the children any more, hence -1.
gint LinkGetIndexInParent(AtkObject* object) {
  return AsLink(object)->owner ? AsLink(object)->index : -1;
}

const gchar* LinkGetName(AtkObject* object) {
  if (object->name) return object->name;
  const Link* record = nullptr;
  LabelState* state = LinkState(AsLink(object), &record);
  if (!state) return nullptr;
  // Slice returns a new string, which the object's data takes over; storing the next one under the
  // same key frees it.
  gchar* name = Slice(state, record->start, record->end);
  // Kept until the next call, as ATK hands names out without a reference.
  g_object_set_data_full(G_OBJECT(object), "tessello-link-name", name, g_free);
  return name;
}

AtkStateSet* LinkRefStateSet(AtkObject* object) {
  // Starts from the parent class's set, a new reference that goes on to the caller.
  AtkStateSet* set = ATK_OBJECT_CLASS(tessello_label_link_parent_class)->ref_state_set(object);
  TesselloLabelLink* link = AsLink(object);
  LabelState* state = LinkState(link, nullptr);
  // A link that is gone gets no further states, as there is no widget left to ask.
  if (!state) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  GtkWidget* widget = GTK_WIDGET(LabelOf(link->owner));
  atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (gtk_widget_is_sensitive(widget)) {
    atk_state_set_add_state(set, ATK_STATE_ENABLED);
    atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  }
  if (gtk_widget_get_visible(widget)) atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  if (gtk_widget_get_mapped(widget)) atk_state_set_add_state(set, ATK_STATE_SHOWING);
  // The framed link counts as selected even while the keyboard focus is elsewhere; focused needs
  // both.
  if (state->m_focusLink == link->index) {
    atk_state_set_add_state(set, ATK_STATE_SELECTED);
    if (gtk_widget_has_focus(widget)) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
  }
  return set;
}

void LinkFinalize(GObject* object) {
  TesselloLabelLink* link = AsLink(object);
  auto* hyperlink = G_TYPE_CHECK_INSTANCE_CAST(link->hyperlink, tessello_label_hyperlink_get_type(),
                                               TesselloLabelHyperlink);
  // Cleared before the reference is dropped, because a client may still hold the hyperlink and
  // would otherwise follow a pointer to freed memory. Relies on NewLink having set the hyperlink.
  hyperlink->link = nullptr;
  g_object_unref(link->hyperlink);
  G_OBJECT_CLASS(tessello_label_link_parent_class)->finalize(object);
}

// With no owner, LinkState answers null, so a half-made link behaves like one that is gone.
void tessello_label_link_init(TesselloLabelLink* link) {
  link->owner = nullptr;
  link->index = -1;
  link->hyperlink = nullptr;
}

void tessello_label_link_class_init(TesselloLabelLinkClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = LinkFinalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->get_parent = LinkGetParent;
  atk_class->get_index_in_parent = LinkGetIndexInParent;
  atk_class->get_name = LinkGetName;
  atk_class->ref_state_set = LinkRefStateSet;
}

// ---- the hyperlinks

TesselloLabelHyperlink* AsHyperlink(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, tessello_label_hyperlink_get_type(),
                                    TesselloLabelHyperlink);
}

// The caller frees the copy. Index 0 stands for the single anchor.
gchar* HyperlinkGetUri(AtkHyperlink* hyperlink, gint index) {
  TesselloLabelLink* link = AsHyperlink(hyperlink)->link;
  LabelState* state = LinkState(link, nullptr);
  if (index != 0 || !state) return nullptr;
  return g_strdup(state->LinkTargetUtf8(link->index).c_str());
}

// Tests the pointer and not LinkState, so a dropped link that is still alive is returned and
// answers as defunct itself. No reference is added for the caller.
AtkObject* HyperlinkGetObject(AtkHyperlink* hyperlink, gint index) {
  TesselloLabelLink* link = AsHyperlink(hyperlink)->link;
  return index == 0 && link ? ATK_OBJECT(link) : nullptr;
}

// Offsets count characters of the plain text, and the end is exclusive: for the link "docs" in
// "See docs now" they are 4 and 8. Both are -1 once the link is gone.
gint HyperlinkGetStart(AtkHyperlink* hyperlink) {
  const Link* record = nullptr;
  return LinkState(AsHyperlink(hyperlink)->link, &record) ? record->start : -1;
}

gint HyperlinkGetEnd(AtkHyperlink* hyperlink) {
  const Link* record = nullptr;
  return LinkState(AsHyperlink(hyperlink)->link, &record) ? record->end : -1;
}

gboolean HyperlinkIsValid(AtkHyperlink* hyperlink) {
  return LinkState(AsHyperlink(hyperlink)->link, nullptr) != nullptr;
}

gint HyperlinkGetNAnchors(AtkHyperlink*) { return 1; }

gboolean HyperlinkIsSelected(AtkHyperlink* hyperlink) {
  TesselloLabelLink* link = AsHyperlink(hyperlink)->link;
  LabelState* state = LinkState(link, nullptr);
  // The state is tested first, since the link may be null when there is none.
  return state && state->m_focusLink == link->index;
}

gboolean HyperlinkActionDo(AtkAction* action, gint index) {
  return LinkDoAction(AsHyperlink(action)->link, index);
}

// The count, name and description functions ignore their object, so both types can share them;
// only the action itself has to find its link.
void HyperlinkActionInit(AtkActionIface* iface) {
  iface->do_action = HyperlinkActionDo;
  iface->get_n_actions = LinkActionCount;
  iface->get_name = LinkActionName;
  iface->get_description = LinkActionDescription;
}

// GLib's type macros cast its functions the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(TesselloLabelHyperlink, tessello_label_hyperlink, ATK_TYPE_HYPERLINK,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, HyperlinkActionInit))
#pragma GCC diagnostic pop

void tessello_label_hyperlink_init(TesselloLabelHyperlink* hyperlink) { hyperlink->link = nullptr; }

void tessello_label_hyperlink_class_init(TesselloLabelHyperlinkClass* klass) {
  AtkHyperlinkClass* hyperlink_class = ATK_HYPERLINK_CLASS(klass);
  hyperlink_class->get_uri = HyperlinkGetUri;
  hyperlink_class->get_object = HyperlinkGetObject;
  hyperlink_class->get_start_index = HyperlinkGetStart;
  hyperlink_class->get_end_index = HyperlinkGetEnd;
  hyperlink_class->is_valid = HyperlinkIsValid;
  hyperlink_class->get_n_anchors = HyperlinkGetNAnchors;
  hyperlink_class->is_selected_link = HyperlinkIsSelected;
}

}  // namespace

// ---- making a link

AtkObject* NewLink(AtkObject* owner, int index) {
  // The caller owns the new child and has to release it, as DropLinks does.
  auto* link = AsLink(g_object_new(tessello_label_link_get_type(), nullptr));
  // Kept without a reference, since the owner already holds the child. The owner therefore has to
  // clear it before it goes.
  link->owner = owner;
  link->index = index;
  auto* hyperlink = AsHyperlink(g_object_new(tessello_label_hyperlink_get_type(), nullptr));
  hyperlink->link = link;
  // The link takes over the hyperlink's first reference and releases it in LinkFinalize.
  link->hyperlink = ATK_HYPERLINK(hyperlink);
  atk_object_set_role(ATK_OBJECT(link), ATK_ROLE_LINK);
  return ATK_OBJECT(link);
}

}  // namespace tessello_widget
