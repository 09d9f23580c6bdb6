// The label's accessible through ATK: the plain text as AtkText, its links
// as AtkHypertext. Each link is a child object of role LINK (with the
// "activate" action and its extents) and an AtkHyperlink that points at it
// and can be activated too.
#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw/text_codec.h"
#include "widget/gtk3/label_state.h"

using tessello_widget::LabelState;

namespace {

// ---- types

struct TesselloLabelAccessible {
  // The parent struct has to stay the first member in this and the other instance and class
  // structs here: GObject casts between a type and its parent by reusing the same address.
  GtkWidgetAccessible parent;
};
struct TesselloLabelAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};
// Both members are pointers because GObject hands out zeroed memory and runs no C++ constructors.
// The instance init allocates them and AccessibleFinalize deletes them.
struct AccessiblePrivate {
  std::vector<AtkObject*>* links;  // our references to the link children
  std::string* name;               // the plain text handed out as the name
};
using TesselloLabelAccessiblePrivate = AccessiblePrivate;

// Clearing owner is what turns a link defunct: LinkState then fails, and the methods that go
// through it report failure. owner is borrowed, while hyperlink is a reference held until
// LinkFinalize.
struct TesselloLabelLink {
  AtkObject parent;
  AtkObject* owner;  // the label's accessible; null once the markup changed
  // Position both in the label's Links() and in the accessible's list of children; the two have to
  // agree.
  int index;
  AtkHyperlink* hyperlink;
};
struct TesselloLabelLinkClass {
  AtkObjectClass parent_class;
};

// The link owns its hyperlink and not the other way round, so there is no reference cycle. A
// client may keep a hyperlink longer than its link, so link has to be checked for null.
struct TesselloLabelHyperlink {
  AtkHyperlink parent;
  TesselloLabelLink* link;  // weak: cleared when the link object goes
};
struct TesselloLabelHyperlinkClass {
  AtkHyperlinkClass parent_class;
};

// Declared early because the cast helpers need the types before the G_DEFINE_TYPE macros further
// down define these functions.
GType tessello_label_link_get_type();
GType tessello_label_hyperlink_get_type();

// GTK answers null for the widget once it has been detached, so an accessible can outlive its
// label. Callers have to expect null here.
TesselloLabel* LabelOf(AtkObject* accessible) {
  if (!accessible) return nullptr;
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return widget && TESSELLO_IS_LABEL(widget) ? TESSELLO_LABEL(widget) : nullptr;
}

LabelState* StateOfAccessible(AtkObject* accessible) {
  TesselloLabel* label = LabelOf(accessible);
  return label ? tessello_widget::StateOf(label) : nullptr;
}

// ---- text helpers

// The UTF-8 of plain-text characters [start, end).
gchar* Slice(const LabelState* state, int start, int end) {
  // The text has one byte per character, so character offsets index it directly. Out-of-range
  // values are clamped, and a negative end means the end of the text: for "Hello", (1, -1) gives
  // "ello" and (4, 2) gives "". The result is a new string that the receiver releases with g_free.
  const std::string& plain = state->Text().Plain();
  const int length = static_cast<int>(plain.size());
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
  return g_strdup(Windows1252ToUtf8(plain.substr(start, end - start)).c_str());
}

// Offsets outside the text give 0, which is not alphanumeric. The word scans rely on this when
// they look one position past the last character.
gunichar CharAt(const std::string& plain, int offset) {
  if (offset < 0 || offset >= static_cast<int>(plain.size())) return 0;
  // The byte goes through UTF-8 because characters above 0x7F can have another code point: byte
  // 0x80 is the euro sign, U+20AC.
  const std::string utf8 = Windows1252ToUtf8(plain.substr(offset, 1));
  return g_utf8_get_char(utf8.c_str());
}

bool IsWordChar(const std::string& plain, int offset) {
  return g_unichar_isalnum(CharAt(plain, offset));
}

// Positions of a kind of boundary, 0 and the length included.
std::vector<int> WordStarts(const std::string& plain) {
  // A word starts where an alphanumeric character follows a different kind or opens the text. "Hi,
  // you" gives 0, 0, 4, 7; the repeated 0 does no harm, as Segment removes duplicates.
  std::vector<int> starts{0};
  for (int i = 0; i < static_cast<int>(plain.size()); ++i) {
    if (IsWordChar(plain, i) && (i == 0 || !IsWordChar(plain, i - 1))) starts.push_back(i);
  }
  starts.push_back(static_cast<int>(plain.size()));
  return starts;
}

// The mirror image of WordStarts: "Hi, you" gives 0, 2, 7, 7. The loop runs up to the length
// itself so that a word touching the end of the text is closed too.
std::vector<int> WordEnds(const std::string& plain) {
  std::vector<int> ends{0};
  for (int i = 1; i <= static_cast<int>(plain.size()); ++i) {
    if (IsWordChar(plain, i - 1) && !IsWordChar(plain, i)) ends.push_back(i);
  }
  ends.push_back(static_cast<int>(plain.size()));
  return ends;
}

// A newline always starts a new sentence. In "Hi. Yes" the full stop at 2 is followed by a space,
// so the next sentence starts at 4.
std::vector<int> SentenceStarts(const std::string& plain) {
  std::vector<int> starts{0};
  const int length = static_cast<int>(plain.size());
  for (int i = 0; i < length; ++i) {
    const char ch = plain[i];
    if (ch == '\n') {
      starts.push_back(i + 1);
    } else if (ch == '.' || ch == '!' || ch == '?') {
      int j = i + 1;
      while (j < length && plain[j] == ' ') ++j;
      // Punctuation counts only when a space or the end of the text follows, so "3.14" is not
      // split.
      if (j > i + 1 || j == length) starts.push_back(j);
    }
  }
  starts.push_back(length);
  return starts;
}

// [start, end) of the segment between consecutive boundaries that holds offset.
void Segment(std::vector<int> bounds, int offset, int* start, int* end) {
  // Takes the boundaries by value, so sorting and removing duplicates leaves the caller's list
  // alone. The list must not be empty. With 0, 4, 7, offsets 4 and 5 both give [4, 7), since an
  // offset on a boundary belongs to the segment it opens.
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  auto after = std::upper_bound(bounds.begin(), bounds.end(), offset);
  // At or past the last boundary there is no segment left, so the result is an empty range at that
  // boundary.
  if (after == bounds.end()) {
    *start = *end = bounds.back();
    return;
  }
  *end = *after;
  *start = after == bounds.begin() ? 0 : *(after - 1);
}

// Where each painted line ends, before the "\n" of a break.
std::vector<int> LineEnds(const std::string& plain, const std::vector<int>& starts) {
  // A line ends where the next one starts, less the newline if one stands there; a wrapped line
  // has none to take off. "ab\ncd" with starts 0, 3 gives ends 2, 5. As long as there is a start,
  // ends[i] belongs to starts[i].
  std::vector<int> ends;
  for (size_t i = 1; i < starts.size(); ++i) {
    const int next = starts[i];
    ends.push_back(next > 0 && plain[next - 1] == '\n' ? next - 1 : next);
  }
  ends.push_back(static_cast<int>(plain.size()));
  return ends;
}

// ---- coordinates

// Moves a point of the widget into the coordinates ATK asks for.
bool FromWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y) {
  // An unrealized widget has no window to measure from, so the call fails and leaves x and y as
  // they were. Otherwise the point goes to screen coordinates first, and the origin of the
  // requested system is then subtracted.
  GdkWindow* window = gtk_widget_get_realized(widget) ? gtk_widget_get_window(widget) : nullptr;
  if (!window) return false;
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  *x += originX;
  *y += originY;
  // With the label's window at (300, 200) and the toplevel at (250, 120), widget point (10, 5)
  // becomes (310, 205) on screen and (60, 85) in the window.
  if (coords == ATK_XY_WINDOW) {
    int topX = 0, topY = 0;
    gdk_window_get_origin(gdk_window_get_toplevel(window), &topX, &topY);
    *x -= topX;
    *y -= topY;
  } else if (coords == ATK_XY_PARENT) {
    AtkObject* parent = atk_object_get_parent(gtk_widget_get_accessible(widget));
    if (parent && ATK_IS_COMPONENT(parent)) {
      int px = 0, py = 0;
      atk_component_get_extents(ATK_COMPONENT(parent), &px, &py, nullptr, nullptr, ATK_XY_SCREEN);
      *x -= px;
      *y -= py;
    }
  }
  return true;
}

bool ToWidget(GtkWidget* widget, AtkCoordType coords, int* x, int* y) {
  // The conversion only shifts points, so sending (0, 0) through FromWidget gives the widget's
  // origin in the caller's coordinates, and subtracting that reverses it. With an origin of (300,
  // 200), the point (310, 205) becomes (10, 5).
  int originX = 0, originY = 0;
  if (!FromWidget(widget, coords, &originX, &originY)) return false;
  *x -= originX;
  *y -= originY;
  return true;
}

// ---- AtkText

gchar* TextGetText(AtkText* text, gint start, gint end) {
  // ATK asks for the rest of the text with an end of -1, which Slice understands. Once the widget
  // is gone the answer is null, not an empty string.
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state ? Slice(state, start, end) : nullptr;
}

gint TextGetCharacterCount(AtkText* text) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  // The byte count is the character count here; counting the UTF-8 form would give too much for
  // accented text.
  return state ? static_cast<gint>(state->Text().Plain().size()) : 0;
}

gunichar TextGetCharacterAtOffset(AtkText* text, gint offset) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  return state ? CharAt(state->Text().Plain(), offset) : 0;
}

// The label shows no caret, so there is no position to report.
gint TextGetCaretOffset(AtkText*) { return -1; }

gchar* TextGetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  *start = *end = 0;
  if (!state) return nullptr;
  const std::string& plain = state->Text().Plain();
  const int length = static_cast<int>(plain.size());
  // An offset equal to the length is accepted as the position after the last character, unlike in
  // TextGetStringAtOffset. Other offsets outside the text give an empty string with the range 0,
  // 0.
  if (offset < 0 || offset > length) return g_strdup("");
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      *start = offset;
      *end = std::min(offset + 1, length);
      break;
    // The segment runs from one word start to the next, so it includes what follows the word:
    // offset 1 in "Hi, you" gives "Hi, ".
    case ATK_TEXT_BOUNDARY_WORD_START:
      Segment(WordStarts(plain), offset, start, end);
      break;
    // Here the segment runs from one word end to the next and includes what precedes the word:
    // offset 3 in "Hi, you" gives ", you".
    case ATK_TEXT_BOUNDARY_WORD_END:
      Segment(WordEnds(plain), offset, start, end);
      break;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      Segment(SentenceStarts(plain), offset, start, end);
      break;
    case ATK_TEXT_BOUNDARY_LINE_START: {
      // The list of starts does not close the last line, so the length is added as the final
      // boundary.
      std::vector<int> starts = state->LineStarts();
      starts.push_back(length);
      Segment(starts, offset, start, end);
      break;
    }
    case ATK_TEXT_BOUNDARY_LINE_END: {
      // The added 0 gives the first line a beginning. For "ab\ncd" the boundaries are 0, 2, 5, so
      // offset 1 gives "ab" and offset 4 gives the newline together with "cd".
      std::vector<int> ends = LineEnds(plain, state->LineStarts());
      ends.insert(ends.begin(), 0);
      // A line end belongs to the line it closes: look just before it.
      Segment(ends, offset > 0 ? offset - 1 : 0, start, end);
      // Looking one character back would return the whole last line at the end of the text; this
      // makes the range empty, as the other boundaries do there.
      if (offset == length) *start = *end = length;
      break;
    }
  }
  return Slice(state, *start, *end);
}

gchar* TextGetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity,
                             gint* start, gint* end) {
  LabelState* state = StateOfAccessible(ATK_OBJECT(text));
  *start = *end = -1;
  if (!state) return nullptr;
  const std::string& plain = state->Text().Plain();
  const int length = static_cast<int>(plain.size());
  // The offset has to be on a character, so the length itself is refused, and so is any offset in
  // an empty text. The range then stays -1, -1.
  if (offset < 0 || offset >= length) return nullptr;
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      *start = offset;
      *end = offset + 1;
      break;
    // The start comes from the word starts and the end from the first word end after it, which
    // leaves off what trails the word. In "Hi, you", offset 3 on the space falls in the segment
    // starting at 0, whose word ends at 2, so the answer is "Hi".
    case ATK_TEXT_GRANULARITY_WORD: {
      Segment(WordStarts(plain), offset, start, end);
      int s = 0, e = 0;
      Segment(WordEnds(plain), *start, &s, &e);
      *end = std::max(e, *start);
      break;
    }
    case ATK_TEXT_GRANULARITY_SENTENCE:
      Segment(SentenceStarts(plain), offset, start, end);
      break;
    case ATK_TEXT_GRANULARITY_LINE: {
      const std::vector<int> starts = state->LineStarts();
      const std::vector<int> ends = LineEnds(plain, starts);
      const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
      *start = starts[static_cast<size_t>(line)];
      *end = ends[static_cast<size_t>(line)];
      break;
    }
    case ATK_TEXT_GRANULARITY_PARAGRAPH: {
      std::vector<int> bounds = state->Text().Breaks();
      bounds.insert(bounds.begin(), 0);
      bounds.push_back(length);
      Segment(bounds, offset, start, end);
      // The newline that ends a paragraph is left out of the answer, so a paragraph made of
      // nothing else comes back as an empty string.
      if (*end > *start && plain[*end - 1] == '\n') --*end;
      break;
    }
  }
  return Slice(state, *start, *end);
}

void TextGetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width,
                             gint* height, AtkCoordType coords) {
  *x = *y = *width = *height = -1;
  // All four values stay -1 if the label is gone, the offset has no box or the widget is not
  // realized. Only the corner needs converting, as the size is the same in every system.
  TesselloLabel* label = LabelOf(ATK_OBJECT(text));
  if (!label) return;
  RECT box;
  if (!tessello_widget::StateOf(label)->CharacterBox(offset, &box)) return;
  int left = box.left, top = box.top;
  if (!FromWidget(GTK_WIDGET(label), coords, &left, &top)) return;
  *x = left;
  *y = top;
  *width = box.right - box.left;
  *height = box.bottom - box.top;
}

gint TextGetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
  TesselloLabel* label = LabelOf(ATK_OBJECT(text));
  // x and y are this function's own copies, so they can be converted in place before the label is
  // asked.
  if (!label || !ToWidget(GTK_WIDGET(label), coords, &x, &y)) return -1;
  return tessello_widget::StateOf(label)->OffsetAtPoint(x, y);
}

// Selecting text is not supported: the count is 0 and TextGetSelection has nothing to return for
// any index.
gint TextGetNSelections(AtkText*) { return 0; }

gchar* TextGetSelection(AtkText*, gint, gint* start, gint* end) {
  *start = *end = 0;
  return nullptr;
}

void TextInterfaceInit(AtkTextIface* iface) {
  iface->get_text = TextGetText;
  iface->get_character_count = TextGetCharacterCount;
  iface->get_character_at_offset = TextGetCharacterAtOffset;
  iface->get_caret_offset = TextGetCaretOffset;
  iface->get_text_at_offset = TextGetTextAtOffset;
  iface->get_string_at_offset = TextGetStringAtOffset;
  iface->get_character_extents = TextGetCharacterExtents;
  iface->get_offset_at_point = TextGetOffsetAtPoint;
  iface->get_n_selections = TextGetNSelections;
  iface->get_selection = TextGetSelection;
}

// ---- the link children

AccessiblePrivate* PrivateOf(AtkObject* accessible);

TesselloLabelLink* AsLink(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, tessello_label_link_get_type(), TesselloLabelLink);
}

// The link's state in the label, or null once the link is gone.
LabelState* LinkState(TesselloLabelLink* link, const tessello_widget::Link** record) {
  // The common gate for link queries. It fails when the link was dropped, the widget is gone or
  // the index is beyond the current links. record is set only on success and points into the
  // label's own list, so it must not be kept across a change of markup.
  if (!link || !link->owner) return nullptr;
  LabelState* state = StateOfAccessible(link->owner);
  if (!state || link->index >= static_cast<int>(state->Text().Links().size())) return nullptr;
  if (record) *record = &state->Text().Links()[static_cast<size_t>(link->index)];
  return state;
}

// Carries a reference to the link, so that the link is still there when the idle callback runs.
struct PendingActivation {
  TesselloLabelLink* link;
};

// Runs after the AT's call has returned, as a handler may take its time.
gboolean ActivateLater(gpointer data) {
  auto* pending = static_cast<PendingActivation*>(data);
  // The markup may have changed or the label may have gone since the action was queued, so
  // everything is looked up again and a stale request is dropped silently.
  TesselloLabel* label = pending->link->owner ? LabelOf(pending->link->owner) : nullptr;
  if (label && LinkState(pending->link, nullptr))
    tessello_widget::ActivateLink(label, pending->link->index);
  // Released only after the activation: the handler may change the markup, and DropLinks would
  // then give up the list's reference to this link.
  g_object_unref(pending->link);
  delete pending;
  return G_SOURCE_REMOVE;
}

// Shared by the link and its hyperlink. A null link is fine, as LinkState refuses it before
// anything reads it. TRUE means that the activation was queued, not that the handler has run.
gboolean LinkDoAction(TesselloLabelLink* link, gint index) {
  if (index != 0 || !LinkState(link, nullptr)) return FALSE;
  auto* pending = new PendingActivation{AsLink(g_object_ref(link))};
  g_idle_add(ActivateLater, pending);
  return TRUE;
}

gboolean LinkActionDo(AtkAction* action, gint index) { return LinkDoAction(AsLink(action), index); }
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

// This ATK call passes a reference to the caller, hence the g_object_ref; HypertextGetLink returns
// the same object without one.
AtkHyperlink* LinkGetHyperlink(AtkHyperlinkImpl* impl) {
  return ATK_HYPERLINK(g_object_ref(AsLink(impl)->hyperlink));
}

void LinkHyperlinkImplInit(AtkHyperlinkImplIface* iface) {
  iface->get_hyperlink = LinkGetHyperlink;
}

// The box around every piece of the link, in widget coordinates.
bool LinkBox(TesselloLabelLink* link, RECT* box) {
  LabelState* state = LinkState(link, nullptr);
  if (!state) return false;
  SetRectEmpty(box);
  // A link that wraps has one piece per line, and the result covers them all: (80, 0, 120, 16) and
  // (0, 16, 30, 32) give (0, 0, 120, 32). UnionRect ignores the empty box it starts from, so the
  // origin is not drawn in.
  for (const RECT& piece : state->LinkRectangles(link->index)) UnionRect(box, box, &piece);
  return !IsRectEmpty(box);
}

void LinkGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coords) {
  int left = -1, top = -1, w = -1, h = -1;
  TesselloLabelLink* link = AsLink(component);
  RECT box;
  if (LinkBox(link, &box)) {
    left = box.left;
    top = box.top;
    // LinkBox succeeded, so the owner and its label exist. If the conversion fails, left and top
    // still hold widget coordinates and are set back to -1.
    if (FromWidget(GTK_WIDGET(LabelOf(link->owner)), coords, &left, &top)) {
      w = box.right - box.left;
      h = box.bottom - box.top;
    } else {
      left = top = -1;
    }
  }
  // ATK callers may want only some of the values, so each pointer can be null.
  if (x) *x = left;
  if (y) *y = top;
  if (width) *width = w;
  if (height) *height = h;
}

void LinkComponentInit(AtkComponentIface* iface) { iface->get_extents = LinkGetExtents; }

// The macro also defines tessello_label_link_parent_class, so the overrides that call the parent
// have to come after it and the interface init functions before it.
G_DEFINE_TYPE_WITH_CODE(TesselloLabelLink, tessello_label_link, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, LinkActionInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERLINK_IMPL, LinkHyperlinkImplInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, LinkComponentInit))

AtkObject* LinkGetParent(AtkObject* object) { return AsLink(object)->owner; }

gint LinkGetIndexInParent(AtkObject* object) {
  return AsLink(object)->owner ? AsLink(object)->index : -1;
}

const gchar* LinkGetName(AtkObject* object) {
  // A name set explicitly on the object wins over the link's text.
  if (object->name) return object->name;
  const tessello_widget::Link* record = nullptr;
  LabelState* state = LinkState(AsLink(object), &record);
  if (!state) return nullptr;
  gchar* name = Slice(state, record->start, record->end);
  // Kept until the next call, as ATK hands names out without a reference.
  g_object_set_data_full(G_OBJECT(object), "tessello-link-name", name, g_free);
  return name;
}

AtkStateSet* LinkRefStateSet(AtkObject* object) {
  // The parent's method returns a new set that this function extends and passes on to the caller.
  AtkStateSet* set = ATK_OBJECT_CLASS(tessello_label_link_parent_class)->ref_state_set(object);
  TesselloLabelLink* link = AsLink(object);
  LabelState* state = LinkState(link, nullptr);
  // A dropped link gets no widget states: there may be no label left to ask.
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
  // The label remembers its current link even without keyboard focus. That link is then reported
  // as selected, and as focused only while the widget has the focus.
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
  // A client may still hold the hyperlink, so its pointer back is cleared before the reference is
  // given up; otherwise it would point at freed memory. This counts on NewLink having set
  // hyperlink.
  hyperlink->link = nullptr;
  g_object_unref(link->hyperlink);
  G_OBJECT_CLASS(tessello_label_link_parent_class)->finalize(object);
}

void tessello_label_link_init(TesselloLabelLink* link) {
  // Placeholder values that mark the link as unusable until NewLink fills them in.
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

gchar* HyperlinkGetUri(AtkHyperlink* hyperlink, gint index) {
  const tessello_widget::Link* record = nullptr;
  if (index != 0 || !LinkState(AsHyperlink(hyperlink)->link, &record)) return nullptr;
  // The caller gets its own UTF-8 copy and frees it.
  return g_strdup(Windows1252ToUtf8(record->href).c_str());
}

// Does not go through LinkState, so a defunct link can still be reached from its hyperlink while
// the object exists. No reference is added.
AtkObject* HyperlinkGetObject(AtkHyperlink* hyperlink, gint index) {
  TesselloLabelLink* link = AsHyperlink(hyperlink)->link;
  return index == 0 && link ? ATK_OBJECT(link) : nullptr;
}

// Start and end are offsets into the plain text, the end exclusive, matching what Slice takes;
// both are -1 once the link is defunct.
gint HyperlinkGetStart(AtkHyperlink* hyperlink) {
  const tessello_widget::Link* record = nullptr;
  return LinkState(AsHyperlink(hyperlink)->link, &record) ? record->start : -1;
}

gint HyperlinkGetEnd(AtkHyperlink* hyperlink) {
  const tessello_widget::Link* record = nullptr;
  return LinkState(AsHyperlink(hyperlink)->link, &record) ? record->end : -1;
}

gboolean HyperlinkIsValid(AtkHyperlink* hyperlink) {
  return LinkState(AsHyperlink(hyperlink)->link, nullptr) != nullptr;
}

gint HyperlinkGetNAnchors(AtkHyperlink*) { return 1; }

gboolean HyperlinkIsSelected(AtkHyperlink* hyperlink) {
  TesselloLabelLink* link = AsHyperlink(hyperlink)->link;
  LabelState* state = LinkState(link, nullptr);
  // state is tested first because it is null whenever link is, which keeps the second half from
  // reading a null link.
  return state && state->m_focusLink == link->index;
}

gboolean HyperlinkActionDo(AtkAction* action, gint index) {
  return LinkDoAction(AsHyperlink(action)->link, index);
}

// The count, name and description functions never look at the object they are given, so the link's
// versions serve here as well.
void HyperlinkActionInit(AtkActionIface* iface) {
  iface->do_action = HyperlinkActionDo;
  iface->get_n_actions = LinkActionCount;
  iface->get_name = LinkActionName;
  iface->get_description = LinkActionDescription;
}

G_DEFINE_TYPE_WITH_CODE(TesselloLabelHyperlink, tessello_label_hyperlink, ATK_TYPE_HYPERLINK,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, HyperlinkActionInit))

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

AtkObject* NewLink(AtkObject* owner, int index) {
  auto* link = AsLink(g_object_new(tessello_label_link_get_type(), nullptr));
  // No reference is taken on the owner: the owner holds its links, and a reference back would keep
  // both alive for good. DropLinks clears the pointer instead.
  link->owner = owner;
  link->index = index;
  auto* hyperlink = AsHyperlink(g_object_new(tessello_label_hyperlink_get_type(), nullptr));
  hyperlink->link = link;
  // The hyperlink's first reference passes to the link here, and the link's own passes to the
  // caller.
  link->hyperlink = ATK_HYPERLINK(hyperlink);
  atk_object_set_role(ATK_OBJECT(link), ATK_ROLE_LINK);
  return ATK_OBJECT(link);
}

// ---- the label's accessible and AtkHypertext

void HypertextInterfaceInit(AtkHypertextIface* iface);

}  // namespace

// Stands outside the unnamed namespace because the macro gives the type function external linkage
// and declares the static init functions at global scope, where they are defined below.
G_DEFINE_TYPE_WITH_CODE(TesselloLabelAccessible, tessello_label_accessible,
                        GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_ADD_PRIVATE(TesselloLabelAccessible)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, TextInterfaceInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERTEXT, HypertextInterfaceInit))

namespace {

// Defined only here, as the private-data accessor it calls is generated by the macro above.
AccessiblePrivate* PrivateOf(AtkObject* accessible) {
  return static_cast<AccessiblePrivate*>(
      tessello_label_accessible_get_instance_private(G_TYPE_CHECK_INSTANCE_CAST(
          accessible, tessello_label_accessible_get_type(), TesselloLabelAccessible)));
}

// The link children of the current markup, made when first asked for.
std::vector<AtkObject*>& Links(AtkObject* accessible) {
  // The list only grows here, by the links still missing, and is emptied only by DropLinks. After
  // a change of markup DropLinks therefore has to run first, or old objects would stand for new
  // links.
  std::vector<AtkObject*>& links = *PrivateOf(accessible)->links;
  const LabelState* state = StateOfAccessible(accessible);
  const size_t count = state ? state->Text().Links().size() : 0;
  while (links.size() < count) links.push_back(NewLink(accessible, static_cast<int>(links.size())));
  return links;
}

// Old links answer as defunct from now on, whoever still holds them.
void DropLinks(AtkObject* accessible, bool announce) {
  std::vector<AtkObject*>& links = *PrivateOf(accessible)->links;
  // Goes from the last link to the first so that each reported index is still right for a client
  // that removes children as it is told: three links go as 2, 1, 0.
  for (size_t i = links.size(); i-- > 0;) {
    AtkObject* link = links[i];
    // Cleared before the signals, so a listener that queries the link already finds it defunct.
    AsLink(link)->owner = nullptr;
    if (announce) {
      g_signal_emit_by_name(accessible, "children-changed::remove", static_cast<guint>(i), link);
      atk_object_notify_state_change(link, ATK_STATE_DEFUNCT, TRUE);
    }
    // Comes after the signals, which still use the link; this may be the last reference.
    g_object_unref(link);
  }
  links.clear();
}

gint HypertextGetNLinks(AtkHypertext* hypertext) {
  return static_cast<gint>(Links(ATK_OBJECT(hypertext)).size());
}

AtkHyperlink* HypertextGetLink(AtkHypertext* hypertext, gint index) {
  std::vector<AtkObject*>& links = Links(ATK_OBJECT(hypertext));
  if (index < 0 || index >= static_cast<gint>(links.size())) return nullptr;
  // Returned without a new reference; it stays valid as long as the link keeps it.
  return AsLink(links[static_cast<size_t>(index)])->hyperlink;
}

gint HypertextGetLinkIndex(AtkHypertext* hypertext, gint offset) {
  const LabelState* state = StateOfAccessible(ATK_OBJECT(hypertext));
  return state ? state->Text().LinkAt(offset) : -1;
}

void HypertextInterfaceInit(AtkHypertextIface* iface) {
  iface->get_n_links = HypertextGetNLinks;
  iface->get_link = HypertextGetLink;
  iface->get_link_index = HypertextGetLinkIndex;
}

void AccessibleInitialize(AtkObject* accessible, gpointer data) {
  // The parent runs first, so that the role set at the end is the one that stands.
  ATK_OBJECT_CLASS(tessello_label_accessible_parent_class)->initialize(accessible, data);
  // The label gets a plain pointer back to its accessible, with no reference taken;
  // AccessibleWidgetUnset clears it.
  if (data && TESSELLO_IS_LABEL(data))
    tessello_widget::StateOf(TESSELLO_LABEL(data))->m_accessible = accessible;
  atk_object_set_role(accessible, ATK_ROLE_LABEL);
}

const gchar* AccessibleGetName(AtkObject* accessible) {
  if (accessible->name) return accessible->name;  // one the program set
  const LabelState* state = StateOfAccessible(accessible);
  if (!state) return nullptr;
  std::string& name = *PrivateOf(accessible)->name;
  // Built afresh on each call, so it follows the current text. The returned pointer is good only
  // until the next call or until the accessible is finalized.
  name = state->PlainUtf8();
  return name.c_str();
}

gint AccessibleGetNChildren(AtkObject* accessible) {
  return static_cast<gint>(Links(accessible).size());
}

AtkObject* AccessibleRefChild(AtkObject* accessible, gint index) {
  std::vector<AtkObject*>& links = Links(accessible);
  if (index < 0 || index >= static_cast<gint>(links.size())) return nullptr;
  // ATK expects a new reference from ref_child, which the caller releases.
  return ATK_OBJECT(g_object_ref(links[static_cast<size_t>(index)]));
}

void AccessibleWidgetUnset(GtkAccessible* accessible) {
  // The widget can still be reached at this point, so the label's pointer to this accessible is
  // cleared now. The links are dropped without signals, and the parent's handler, if there is one,
  // runs last.
  GtkWidget* widget = gtk_accessible_get_widget(accessible);
  if (widget && TESSELLO_IS_LABEL(widget))
    tessello_widget::StateOf(TESSELLO_LABEL(widget))->m_accessible = nullptr;
  DropLinks(ATK_OBJECT(accessible), false);
  if (GTK_ACCESSIBLE_CLASS(tessello_label_accessible_parent_class)->widget_unset)
    GTK_ACCESSIBLE_CLASS(tessello_label_accessible_parent_class)->widget_unset(accessible);
}

void AccessibleFinalize(GObject* object) {
  AtkObject* accessible = ATK_OBJECT(object);
  // Finds an empty list if the widget was unset before. It has to come before the deletes, as it
  // uses priv->links, and it emits nothing because the object is being destroyed.
  DropLinks(accessible, false);
  AccessiblePrivate* priv = PrivateOf(accessible);
  delete priv->links;
  delete priv->name;
  G_OBJECT_CLASS(tessello_label_accessible_parent_class)->finalize(object);
}

}  // namespace

static void tessello_label_accessible_init(TesselloLabelAccessible* accessible) {
  // Runs during construction, so Links and AccessibleGetName can use both members without checking
  // them.
  AccessiblePrivate* priv = PrivateOf(ATK_OBJECT(accessible));
  priv->links = new std::vector<AtkObject*>();
  priv->name = new std::string();
}

static void tessello_label_accessible_class_init(TesselloLabelAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = AccessibleFinalize;
  AtkObjectClass* atk_class = ATK_OBJECT_CLASS(klass);
  atk_class->initialize = AccessibleInitialize;
  atk_class->get_name = AccessibleGetName;
  atk_class->get_n_children = AccessibleGetNChildren;
  atk_class->ref_child = AccessibleRefChild;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = AccessibleWidgetUnset;
}

namespace tessello_widget {

void AccessibleTextChanged(AtkObject* accessible, int oldLength, int newLength) {
  // Has to be called once the label holds its new text, since Links below reads the current
  // markup. The old children are announced as removed before the text changes are reported.
  DropLinks(accessible, true);
  // The whole text is reported as replaced, with no search for the part that differs: going from 5
  // to 8 characters sends a delete of 0, 5 and an insert of 0, 8. An empty side sends nothing.
  if (oldLength > 0) g_signal_emit_by_name(accessible, "text-changed::delete", 0, oldLength);
  if (newLength > 0) g_signal_emit_by_name(accessible, "text-changed::insert", 0, newLength);
  // Makes the new links at once instead of on first request, so that each can be announced with
  // its index.
  std::vector<AtkObject*>& links = Links(accessible);
  for (size_t i = 0; i < links.size(); ++i) {
    g_signal_emit_by_name(accessible, "children-changed::add", static_cast<guint>(i), links[i]);
  }
  // The name is taken from the text unless the program set one, so listeners are told to read it
  // again.
  g_object_notify(G_OBJECT(accessible), "accessible-name");
}

void AccessibleFocusChanged(AtkObject* accessible, int oldLink, int newLink) {
  std::vector<AtkObject*>& links = Links(accessible);
  const int count = static_cast<int>(links.size());
  // A negative index means no link. The upper check also covers an old index that the present
  // markup no longer has.
  if (oldLink >= 0 && oldLink < count) {
    atk_object_notify_state_change(links[static_cast<size_t>(oldLink)], ATK_STATE_FOCUSED, FALSE);
  }
  if (newLink >= 0 && newLink < count) {
    atk_object_notify_state_change(links[static_cast<size_t>(newLink)], ATK_STATE_FOCUSED, TRUE);
    // Sent only when a link gains the focus; losing it is reported through the state change alone.
    g_signal_emit_by_name(accessible, "link-selected", newLink);
  }
}

}  // namespace tessello_widget
