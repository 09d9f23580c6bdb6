// TesselloLabel: the GObject widget around the markup painter. Layout and
// painting come from the engine; GTK supplies events, focus, tooltips, the
// context menu, the clipboard and the theme's background and focus frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "control/launcher.h"
#include "control/markup_static.h"
#include "platform/draw/text_codec.h"
#include "widget/gtk3/label_state.h"
#include "widget/gtk3/tessello.h"

using tessello_widget::kMargin;
using tessello_widget::LabelState;

namespace tessello_widget {

namespace {

// Shows text with links in a GTK widget that has its own window. LabelState holds the markup, the
// parsed text and one layout, whose runs are matched by index with m_pieces, which gives each
// run's place in the text and its link. Drawing, hit tests and box queries call EnsureLayout
// first; size requests use caches or a scratch painter. Mouse and keyboard both end in
// ActivateLink, which emits activate-link, and the default handler opens the target. New markup or
// a new resolution drops the layout and the cached sizes through Invalidate, and the widget then
// queues a resize.
const CTextRun* RunAt(const CObArray& runs, int index) {
  return static_cast<const CTextRun*>(runs.GetAt(index));
}

// Without a screen, or when the screen reports no resolution (a negative value), 96 is used.
// Adding 0.5 rounds to the nearest whole number: 143.6 becomes 144.
int ReadDpi(GdkScreen* screen) {
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

// Widths far beyond any screen: nothing wraps but forced breaks.
constexpr int kUnboundedWidth = 1 << 22;
// Limits the widths HeightForWidth remembers, as resizing a window step by step can ask for a
// great many.
constexpr size_t kHeightCacheSize = 64;

}  // namespace

LabelState::LabelState(TesselloLabel* owner) : m_owner(owner) {}

LabelState::~LabelState() = default;

// Changes the state only; tessello_label_set_markup does the resize, the notification and the
// accessible's update. The focused and pressed links are numbers into the old text's links, so
// they are reset along with it.
void LabelState::SetMarkup(const std::string& utf8) {
  m_markup = CString(Utf8ToWindows1252(utf8));
  // Converted back from the stored text rather than copied from the argument, so that
  // tessello_label_set_markup can compare new markup with it in the same form.
  m_markupUtf8 = Windows1252ToUtf8(m_markup.str());
  m_text.Parse(m_markup, m_style);
  m_focusLink = -1;
  m_pressedLink = -1;
  Invalidate();
}

std::string LabelState::PlainUtf8() const { return Windows1252ToUtf8(m_text.Plain()); }

void LabelState::SetDpi(int dpi) {
  // An equal resolution is skipped only once a measuring context exists; before that the call goes
  // through and costs little.
  if (dpi == m_dpi && m_measureDc) return;
  m_dpi = dpi;
  // The context was made from the measuring surface's pointer, so it goes first. Both surfaces
  // were made for the old resolution and are created again when next needed.
  m_measureDc.reset();
  m_measureSurface.reset();
  m_paintSurface.reset();
  Invalidate();
}

// Marks everything derived from the markup and the resolution as out of date; -1 means a width not
// yet measured. m_hot points at a run of the layout that is about to be replaced, so it must not
// be kept.
void LabelState::Invalidate() {
  m_laidOut = false;
  m_heights.clear();
  m_minimumWidth = -1;
  m_naturalWidth = -1;
  m_hot = nullptr;
}

// Measuring needs no window: a one-pixel image at the screen's resolution
// realises the same fonts, with the same advances, as the paint will.
CDC* LabelState::MeasureDc() {
  if (!m_measureDc) {
    m_measureSurface = std::make_unique<CairoSurface>(1, 1, m_dpi);
    m_measureDc = std::make_unique<CDC>(m_measureSurface.get());
  }
  return m_measureDc.get();
}

// A rectangle without height: the painter then centres nothing, and the
// widget moves the text down itself when its allocation is taller.
int LabelState::LayoutAt(CMarkupPainter& painter, int width) {
  const RECT rect{kMargin, kMargin, width - kMargin, kMargin};
  return painter.Layout(MeasureDc(), m_markup, m_style, rect, 0);
}

// Cheap to call often: only Invalidate or a new width leads to a new layout, while a new height
// just moves the existing runs.
void LabelState::EnsureLayout() {
  GtkWidget* widget = GTK_WIDGET(m_owner);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  if (!m_laidOut || width != m_layoutWidth) {
    m_layoutBottom = LayoutAt(m_painter, width);
    m_layoutWidth = width;
    // Must follow each layout at once, because m_pieces is read with the same indices as the
    // painter's runs.
    m_pieces = m_text.MapPieces(m_painter.m_arrRuns);
    m_hot = nullptr;
    // Fresh runs are not moved down yet. A shift left over from the old layout would make the step
    // below move them by the wrong amount.
    m_shift = 0;
    m_laidOut = true;
  }
  // As the painter centres in a rectangle as tall as the allocation less
  // the margins, measured from the top of the layout rectangle.
  const int inner = height - 2 * kMargin;
  // With 100 pixels inside the margins and a layout bottom of 40, the shift is 30. Text that fills
  // the space or overflows it stays at the top.
  const int shift = m_layoutBottom > 0 && m_layoutBottom < inner ? (inner - m_layoutBottom) / 2 : 0;
  if (shift != m_shift) {
    for (int i = 0; i < m_painter.m_arrRuns.GetSize(); ++i) {
      // Moves by the difference only, since the runs already carry the old shift: going from 30 to
      // 20 moves them by -10. The run rectangles are thus in their final place, and painting and
      // hit tests need no correction.
      OffsetRect(&static_cast<CTextRun*>(m_painter.m_arrRuns.GetAt(i))->m_rect, 0, shift - m_shift);
    }
    m_shift = shift;
  }
}

// Reads the runs and pieces of the last layout and, being const, does not renew them.
std::vector<int> LabelState::LineStarts() const {
  return m_text.LineStarts(m_painter.m_arrRuns, m_pieces);
}

int LabelState::HeightForWidth(int width) {
  auto known = m_heights.find(width);
  if (known != m_heights.end()) return known->second;
  int bottom;
  // The live layout answers for its own width. Other widths get a scratch painter, so that asking
  // for a size does not disturb the runs that m_pieces and m_hot refer to.
  if (m_laidOut && width == m_layoutWidth) {
    bottom = m_layoutBottom;
  } else {
    CMarkupPainter scratch;
    bottom = LayoutAt(scratch, width);
  }
  // With nothing laid out the bottom can be less than the margin; the max then still leaves room
  // for both margins.
  const int height = std::max(bottom, kMargin) + kMargin;
  // The whole cache is dropped when full, which is simpler than choosing an entry and costs only a
  // few new measurements.
  if (m_heights.size() >= kHeightCacheSize) m_heights.clear();
  m_heights[width] = height;
  return height;
}

// Takes the widest line, from its leftmost to its rightmost edge. Runs at 4 to 50 and 50 to 90 on
// one line give 86. The runs of a line must be adjacent in the array, but may be in any order
// within it. No runs give 0.
int LabelState::WidthOfLines(const CObArray& runs) const {
  int widest = 0;
  int i = 0;
  while (i < runs.GetSize()) {
    const int line = RunAt(runs, i)->m_nLine;
    int left = RunAt(runs, i)->m_rect.left;
    int right = RunAt(runs, i)->m_rect.right;
    for (++i; i < runs.GetSize() && RunAt(runs, i)->m_nLine == line; ++i) {
      left = std::min<int>(left, RunAt(runs, i)->m_rect.left);
      right = std::max<int>(right, RunAt(runs, i)->m_rect.right);
    }
    widest = std::max(widest, right - left);
  }
  return widest;
}

// Line layout keeps a line only when it ends strictly left of the right
// edge, hence one pixel more than the text.
void LabelState::Widths(int* minimum, int* natural) {
  // Both widths are measured together, so the natural width alone tells whether they are known.
  if (m_naturalWidth < 0) {
    CMarkupPainter scratch;
    LayoutAt(scratch, kUnboundedWidth);
    m_naturalWidth = WidthOfLines(scratch.m_arrRuns) + 2 * kMargin + 1;
    // The minimum is what the widest unbreakable part needs, with the same margins and extra
    // pixel. The min keeps it from exceeding the natural width, which GTK requires of a size
    // request.
    m_minimumWidth =
        std::min(m_naturalWidth, m_text.WidestUnbreakable(MeasureDc()) + 2 * kMargin + 1);
  }
  *minimum = m_minimumWidth;
  *natural = m_naturalWidth;
}

// Gives -1 when no run is hit or the run belongs to no link. `hit` can be set even in the second
// case, so callers test the returned link before they use the run.
int LabelState::LinkAtPoint(int x, int y, CTextRun** hit) {
  EnsureLayout();
  CTextRun* run = nullptr;
  if (!m_painter.HitTest(POINT{x, y}, run)) return -1;
  if (hit) *hit = run;
  // The painter returns a run, but the link number is kept in m_pieces, so the run's index is
  // searched for by its address.
  for (int i = 0; i < m_painter.m_arrRuns.GetSize(); ++i) {
    if (m_painter.m_arrRuns.GetAt(i) == run) return m_pieces[static_cast<size_t>(i)].link;
  }
  return -1;
}

// One link can have several rectangles, for instance when it wraps onto a second line. A negative
// link gives none, so callers can pass the focused link without checking it.
std::vector<RECT> LabelState::LinkRectangles(int link) {
  EnsureLayout();
  std::vector<RECT> rectangles;
  if (link < 0) return rectangles;
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    if (m_pieces[i].link == link)
      rectangles.push_back(RunAt(m_painter.m_arrRuns, static_cast<int>(i))->m_rect);
  }
  return rectangles;
}

namespace {

// Advances of a piece's first `count` bytes in its own font.
int PrefixWidth(CDC* dc, const CTextRun& run, int count) {
  if (count <= 0) return 0;
  std::unique_ptr<CFont> font(run.m_style.CreateFont(dc));
  CFont* previous = dc->SelectObject(font.get());
  const SIZE size = dc->GetTextExtent(run.m_strText, count);
  // The old font is put back before `font` goes out of scope and deletes the one just used;
  // otherwise the context would be left with a deleted font selected.
  if (previous) dc->SelectObject(previous);
  return size.cx;
}

}  // namespace

// Fails only for an offset outside the text. A character that is not painted, such as a line
// break, still gets a box, but one without width.
bool LabelState::CharacterBox(int offset, RECT* box) {
  if (offset < 0 || offset >= static_cast<int>(m_text.Plain().size())) return false;
  EnsureLayout();
  int before = -1;  // the last painted piece that starts at or before the offset
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    const int start = m_pieces[i].start;
    // A negative start marks a piece with no place in the text. The others are compared by start,
    // so the result does not depend on the order of the pieces.
    if (start < 0 || start > offset) continue;
    if (before < 0 || start >= m_pieces[static_cast<size_t>(before)].start)
      before = static_cast<int>(i);
  }
  // Nothing is painted at or before the offset, so the empty box sits where the text would begin,
  // moved down like the runs.
  if (before < 0) {
    *box = RECT{kMargin, kMargin + m_shift, kMargin, kMargin + m_shift};
    return true;
  }
  const CTextRun& run = *RunAt(m_painter.m_arrRuns, before);
  const int index = offset - m_pieces[static_cast<size_t>(before)].start;
  // The offset lies past the piece's painted characters, so the empty box stands at its right
  // edge.
  if (index >= run.m_strText.GetLength()) {
    *box = RECT{run.m_rect.right, run.m_rect.top, run.m_rect.right, run.m_rect.bottom};
    return true;
  }
  CDC* dc = MeasureDc();
  // Both edges are measured from the start of the run: for index 2 the left is the width of two
  // characters and the right that of three. Neighbouring boxes therefore share an edge and
  // rounding does not add up.
  const int left = run.m_rect.left + PrefixWidth(dc, run, index);
  const int right = run.m_rect.left + PrefixWidth(dc, run, index + 1);
  *box = RECT{left, run.m_rect.top, right, run.m_rect.bottom};
  return true;
}

// The reverse of CharacterBox, for a point in widget coordinates; -1 when it lies on no piece that
// has a place in the text.
int LabelState::OffsetAtPoint(int x, int y) {
  EnsureLayout();
  const POINT point{x, y};
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    const CTextRun& run = *RunAt(m_painter.m_arrRuns, static_cast<int>(i));
    if (m_pieces[i].start < 0 || !PtInRect(&run.m_rect, point)) continue;
    CDC* dc = MeasureDc();
    for (int k = 0; k < run.m_strText.GetLength(); ++k) {
      // The first character whose right edge lies beyond x is the one hit, so a shared edge
      // belongs to the character after it. In a run at 4 with widths of 10, x = 14 is not below 14
      // but is below 24, which gives the second character.
      if (x < run.m_rect.left + PrefixWidth(dc, run, k + 1)) return m_pieces[i].start + k;
    }
    // The rectangle can be a little wider than the measured text; a point in that rest counts as
    // the last character.
    return m_pieces[i].start + run.m_strText.GetLength() - 1;
  }
  return -1;
}

}  // namespace tessello_widget

// ---------------------------------------------------------------------------
// The GObject.

namespace {

// GObject numbers properties from 1, so PROP_0 only fills the unused first place.
enum { PROP_0, PROP_MARKUP, PROP_HOVER_COLOUR, PROP_HOVER_UNDERLINE, N_PROPS };
GParamSpec* g_properties[N_PROPS];

enum { SIGNAL_ACTIVATE_LINK, N_SIGNALS };
guint g_signals[N_SIGNALS];

// GObject allocates this as plain zeroed memory and runs no C++ constructor, so the state is a
// bare pointer: made in tessello_label_init and deleted in LabelFinalize.
struct TesselloLabelPrivate {
  LabelState* state;
  GdkScreen* screen;  // whose resolution we follow
  // Needed to disconnect exactly this handler; 0 while no screen is followed.
  gulong resolutionHandler;
};

}  // namespace

// Also defines tessello_label_parent_class, through which the functions below call GTK's own
// handling.
G_DEFINE_TYPE_WITH_PRIVATE(TesselloLabel, tessello_label, GTK_TYPE_WIDGET)

namespace tessello_widget {

LabelState* StateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label))->state;
}

}  // namespace tessello_widget

namespace {

using tessello_widget::StateOf;

LabelState* StateOf(GtkWidget* widget) { return StateOf(TESSELLO_LABEL(widget)); }

TesselloLabelPrivate* PrivateOf(TesselloLabel* label) {
  return static_cast<TesselloLabelPrivate*>(tessello_label_get_instance_private(label));
}

void QueueDrawRect(GtkWidget* widget, const RECT& rect) {
  // One pixel around covers underlines and antialiased edges.
  gtk_widget_queue_draw_area(widget, rect.left - 1, rect.top - 1, rect.right - rect.left + 2,
                             rect.bottom - rect.top + 2);
}

void SetPointerCursor(GtkWidget* widget, bool pointer) {
  LabelState* state = StateOf(widget);
  if (state->m_pointerCursor == pointer) return;
  // Recorded even without a window, so that LabelRealize can apply it later.
  state->m_pointerCursor = pointer;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !gtk_widget_get_realized(widget)) return;
  GdkCursor* cursor =
      pointer ? gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer") : nullptr;
  // A null cursor makes the window show its parent's again. The window keeps its own reference, so
  // ours is dropped right after.
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

// Hover follows the pointer; `inside` false clears it.
void TrackPointer(GtkWidget* widget, bool inside, int x, int y) {
  LabelState* state = StateOf(widget);
  // Needed for a leaving pointer too, since UpdateHover works on the painter's runs and these must
  // be current.
  state->EnsureLayout();
  CTextRun* run = nullptr;
  const int link = inside ? state->LinkAtPoint(x, y, &run) : -1;
  CTextRun* hot = link >= 0 ? run : nullptr;
  RECT changed{0, 0, 0, 0};
  if (state->Painter().UpdateHover(hot, changed)) QueueDrawRect(widget, changed);
  // Kept so that a new hover colour or underline can repaint just this run.
  state->m_hot = hot;
  SetPointerCursor(widget, link >= 0);
}

// Moves the focus frame among the links, -1 being none. It does not take GTK's keyboard focus;
// LabelFocus does that.
void SetFocusLink(GtkWidget* widget, int link) {
  LabelState* state = StateOf(widget);
  const int old = state->m_focusLink;
  if (old == link) return;
  state->m_focusLink = link;
  // Old and new rectangles are both repainted, one to remove the frame and one to draw it. For -1
  // there are none, so no special case is needed.
  for (const RECT& rect : state->LinkRectangles(old)) QueueDrawRect(widget, rect);
  for (const RECT& rect : state->LinkRectangles(link)) QueueDrawRect(widget, rect);
  if (state->m_accessible) tessello_widget::AccessibleFocusChanged(state->m_accessible, old, link);
}

// Must follow each change of markup: a label without links has nothing to focus and no address to
// show in a tooltip.
void UpdateLinkAbilities(GtkWidget* widget) {
  const bool links = !StateOf(widget)->Text().Links().empty();
  gtk_widget_set_can_focus(widget, links);
  gtk_widget_set_has_tooltip(widget, links);
}

// ---- the launcher and its message

void ShowLinkError(GtkWidget* widget, UINT code) {
  // For a label that is in no window this returns the topmost container, or the label itself,
  // hence the checks before it is used as a parent.
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GtkWindow* parent =
      top && gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  const std::string text = ToDesktopText(LinkErrorMessage(code).str());
  const auto flags =
      parent ? static_cast<GtkDialogFlags>(GTK_DIALOG_DESTROY_WITH_PARENT | GTK_DIALOG_MODAL)
             : static_cast<GtkDialogFlags>(0);
  // The message goes in as an argument of "%s", so a percent sign in it is printed and not read as
  // a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent, flags, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                             "%s", text.c_str());
  // The dialog does not block: the call returns at once, and the dialog destroys itself on any
  // response.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

// Runs when no connected handler has returned TRUE. It claims the link even when opening fails,
// since the user has then been told.
gboolean DefaultActivateLink(TesselloLabel* label, const gchar* uri) {
  const CString target(Utf8ToWindows1252(uri ? uri : ""));
  const UINT result = CMarkupStatic::OpenLink(target, SW_SHOW);
  // Results up to 32 are errors, as with ShellExecute, and the value selects the message.
  if (result <= 32) ShowLinkError(GTK_WIDGET(label), result);
  return TRUE;
}

// ---- context menu

void CopyChosen(GtkMenuItem*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(data);
  GtkClipboard* clipboard =
      gtk_clipboard_get_for_display(gtk_widget_get_display(widget), GDK_SELECTION_CLIPBOARD);
  // The text was fixed when the menu opened, so markup changed in the meantime does not alter what
  // is copied.
  const std::string& text = StateOf(widget)->m_menuCopy;
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
}

// GTK calls this when the menu is detached, which includes its destruction. Clearing the pointer
// keeps PopupMenu and LabelDispose from destroying a menu that is already gone.
void DetachMenu(GtkWidget* widget, GtkMenu*) { StateOf(widget)->m_menu = nullptr; }

// A menu for the link (or, for -1, the whole text), at the pointer of the
// event or, from the keyboard, below `anchor`.
void PopupMenu(GtkWidget* widget, int link, const GdkEvent* event, const RECT& anchor) {
  LabelState* state = StateOf(widget);
  // At most one menu exists. Destroying the old one clears m_menu through DetachMenu, so this must
  // come before the new one is stored.
  if (state->m_menu) gtk_widget_destroy(state->m_menu);
  state->m_menuCopy =
      link >= 0 ? Windows1252ToUtf8(state->Text().Links()[link].href) : state->PlainUtf8();
  GtkWidget* menu = gtk_menu_new();
  state->m_menu = menu;
  gtk_menu_attach_to_widget(GTK_MENU(menu), widget, DetachMenu);
  GtkWidget* item =
      gtk_menu_item_new_with_mnemonic(link >= 0 ? "Copy _Link Address" : "Copy _Text");
  g_signal_connect(item, "activate", G_CALLBACK(CopyChosen), widget);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show_all(menu);
  if (event) {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), event);
  } else {
    const GdkRectangle rect{anchor.left, anchor.top, anchor.right - anchor.left,
                            anchor.bottom - anchor.top};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(widget), &rect,
                           GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  }
}

// ---- resolution

void OnResolution(GdkScreen* screen, GParamSpec*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(data);
  // The new resolution discards the cached sizes, so GTK has to be told to ask for them again.
  StateOf(widget)->SetDpi(tessello_widget::ReadDpi(screen));
  gtk_widget_queue_resize(widget);
}

// Holds a reference to the screen followed and leaves the old one in order: disconnect, then
// release. The handler is given the bare label pointer, so it must be gone before the label is;
// LabelDispose sees to that by passing null.
void FollowScreen(TesselloLabel* label, GdkScreen* screen) {
  TesselloLabelPrivate* priv = PrivateOf(label);
  if (priv->screen == screen) return;
  if (priv->screen) {
    g_signal_handler_disconnect(priv->screen, priv->resolutionHandler);
    g_object_unref(priv->screen);
  }
  priv->screen = screen ? GDK_SCREEN(g_object_ref(screen)) : nullptr;
  priv->resolutionHandler =
      screen ? g_signal_connect(screen, "notify::resolution", G_CALLBACK(OnResolution), label) : 0;
  // Runs for a null screen as well, so the state must exist whenever this function is called.
  priv->state->SetDpi(tessello_widget::ReadDpi(screen));
}

// ---- vfuncs

void LabelScreenChanged(GtkWidget* widget, GdkScreen* previous) {
  FollowScreen(TESSELLO_LABEL(widget), gtk_widget_get_screen(widget));
  gtk_widget_queue_resize(widget);
  if (GTK_WIDGET_CLASS(tessello_label_parent_class)->screen_changed)
    GTK_WIDGET_CLASS(tessello_label_parent_class)->screen_changed(widget, previous);
}

void LabelRealize(GtkWidget* widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  // Set before the cursor is restored below, because SetPointerCursor does nothing on an
  // unrealized widget.
  gtk_widget_set_realized(widget, TRUE);
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.x = allocation.x;
  attributes.y = allocation.y;
  attributes.width = allocation.width;
  attributes.height = allocation.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  // Keeps events already asked for and adds those the handlers below depend on; without pointer
  // motion, for one, links would not react to hover.
  attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK |
                          GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                          GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                          GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK;
  GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  gtk_widget_set_window(widget, window);
  // Lets GTK route the window's events and drawing to this widget.
  gtk_widget_register_window(widget, window);
  // A cursor chosen before the window existed.
  LabelState* state = StateOf(widget);
  if (state->m_pointerCursor) {
    // Cleared first, because SetPointerCursor returns early when the flag already has the value
    // asked for.
    state->m_pointerCursor = false;
    SetPointerCursor(widget, true);
  }
}

void LabelSizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  gtk_widget_set_allocation(widget, allocation);
  // Before realization there is no window to move; LabelRealize then takes its position and size
  // from the stored allocation.
  if (gtk_widget_get_realized(widget)) {
    gdk_window_move_resize(gtk_widget_get_window(widget), allocation->x, allocation->y,
                           allocation->width, allocation->height);
  }
}

GtkSizeRequestMode LabelRequestMode(GtkWidget*) { return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void LabelPreferredWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  int min = 0, nat = 0;
  StateOf(widget)->Widths(&min, &nat);
  *minimum = min;
  *natural = nat;
}

void LabelPreferredHeightForWidth(GtkWidget* widget, gint width, gint* minimum, gint* natural) {
  *minimum = *natural = StateOf(widget)->HeightForWidth(width);
}

void LabelPreferredHeight(GtkWidget* widget, gint* minimum, gint* natural) {
  int min = 0, nat = 0;
  // With no width given, the height for the minimum width is used, as that is where the text wraps
  // most.
  StateOf(widget)->Widths(&min, &nat);
  *minimum = *natural = StateOf(widget)->HeightForWidth(min);
}

// The height is ignored: the width does not depend on it in a height-for-width widget.
void LabelPreferredWidthForHeight(GtkWidget* widget, gint, gint* minimum, gint* natural) {
  LabelPreferredWidth(widget, minimum, natural);
}

gboolean LabelDraw(GtkWidget* widget, cairo_t* cr) {
  LabelState* state = StateOf(widget);
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  gtk_render_background(context, cr, 0, 0, width, height);
  state->EnsureLayout();

  cairo_save(cr);
  // The surface is kept between paints and only tied to the new context, unless a new resolution
  // or unrealizing has dropped it.
  if (!state->m_paintSurface) {
    state->m_paintSurface = std::make_unique<CairoSurface>(cr, width, height, state->Dpi());
  } else {
    state->m_paintSurface->Rebind(cr, width, height);
  }
  // Only the area being repainted, so a hover change costs little.
  GdkRectangle clip;
  if (gdk_cairo_get_clip_rectangle(cr, &clip)) {
    const RECT area{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
    state->m_paintSurface->SetDeviceClip(&area);
  }
  {
    // The inner block ends the drawing context before the surface is released from GTK's context
    // below.
    CDC dc(state->m_paintSurface.get());
    const GdkRGBA& c = state->m_hoverColour;
    // Scales each channel from 0..1 to 0..255 with rounding, so 0.5 becomes 128.
    const COLORREF hover = RGB(static_cast<int>(std::lround(c.red * 255)),
                               static_cast<int>(std::lround(c.green * 255)),
                               static_cast<int>(std::lround(c.blue * 255)));
    state->Painter().Draw(&dc, hover, state->m_hoverUnderline ? 1 : 0);
  }
  // Lifted so that the clip does not carry over to a later paint.
  state->m_paintSurface->SetDeviceClip(nullptr);
  state->m_paintSurface->Rebind(nullptr, 0, 0);  // the context is GTK's, only lent for this paint
  cairo_restore(cr);

  // Drawn last so that the text does not cover it, and only when GTK wants focus shown, which is
  // normally after keyboard use.
  if (gtk_widget_has_visible_focus(widget)) {
    for (const RECT& r : state->LinkRectangles(state->m_focusLink)) {
      gtk_render_focus(context, cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  }
  return FALSE;
}

gboolean LabelMotion(GtkWidget* widget, GdkEventMotion* event) {
  // Rounds down to the pixel the pointer is in; a plain cast would turn -0.5 into 0 and count a
  // point just outside as inside.
  TrackPointer(widget, true, static_cast<int>(std::floor(event->x)),
               static_cast<int>(std::floor(event->y)));
  return FALSE;
}

gboolean LabelLeave(GtkWidget* widget, GdkEventCrossing*) {
  TrackPointer(widget, false, 0, 0);
  return FALSE;
}

gboolean LabelButtonPress(GtkWidget* widget, GdkEventButton* event) {
  LabelState* state = StateOf(widget);
  const int x = static_cast<int>(std::floor(event->x));
  const int y = static_cast<int>(std::floor(event->y));
  const int link = state->LinkAtPoint(x, y);
  // Asked before the button is looked at, since the platform decides which press opens a context
  // menu.
  if (gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent*>(event))) {
    PopupMenu(widget, link, reinterpret_cast<GdkEvent*>(event), RECT{x, y, x, y});
    return TRUE;
  }
  // The extra events GTK sends for double and triple clicks have other types and are passed over
  // here.
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    state->m_pressedLink = link;
    // A press beside the links is recorded as -1 and not claimed, so containers can still react to
    // it.
    return link >= 0;
  }
  return FALSE;
}

gboolean LabelButtonRelease(GtkWidget* widget, GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  LabelState* state = StateOf(widget);
  const int pressed = state->m_pressedLink;
  // Reset before ActivateLink, whose handlers may change or destroy the label.
  state->m_pressedLink = -1;
  if (pressed < 0) return FALSE;
  const int link = state->LinkAtPoint(static_cast<int>(std::floor(event->x)),
                                      static_cast<int>(std::floor(event->y)));
  // Releasing on another link or beside them cancels the click. The event is still claimed, as the
  // press was.
  if (link == pressed) tessello_widget::ActivateLink(TESSELLO_LABEL(widget), link);
  return TRUE;
}

gboolean LabelKeyPress(GtkWidget* widget, GdkEventKey* event) {
  LabelState* state = StateOf(widget);
  // Leaves out Caps Lock and Num Lock, which would otherwise stop the keys from working.
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      if (modifiers == 0 && state->m_focusLink >= 0) {
        tessello_widget::ActivateLink(TESSELLO_LABEL(widget), state->m_focusLink);
        return TRUE;
      }
      break;
    // The first Escape only removes the frame. With no link focused it goes to the parent class,
    // so that it can, say, close a dialog.
    case GDK_KEY_Escape:
      if (modifiers == 0 && state->m_focusLink >= 0) {
        SetFocusLink(widget, -1);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return GTK_WIDGET_CLASS(tessello_label_parent_class)->key_press_event(widget, event);
}

gboolean IsForward(GtkDirectionType direction) {
  return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_DOWN ||
         direction == GTK_DIR_RIGHT;
}

bool ByKeyboard() {
  // Returns a copy that must be freed, or null when no event is being handled.
  GdkEvent* event = gtk_get_current_event();
  const bool key = event && event->type == GDK_KEY_PRESS;
  if (event) gdk_event_free(event);
  return key;
}

// Focus walks the links; past either end it leaves the widget. Focus that
// comes without a key (a window giving its first widget the focus when it
// opens) frames no link yet, so the first Tab shows the first link.
gboolean LabelFocus(GtkWidget* widget, GtkDirectionType direction) {
  LabelState* state = StateOf(widget);
  const int count = static_cast<int>(state->Text().Links().size());
  if (count == 0 || !gtk_widget_get_can_focus(widget)) return FALSE;
  const bool forward = IsForward(direction);
  if (!gtk_widget_is_focus(widget)) {
    // The link is chosen before the focus is grabbed, so the right frame is in place when focus
    // arrives. Moving in backwards begins at the last link.
    SetFocusLink(widget, ByKeyboard() ? (forward ? 0 : count - 1) : -1);
    gtk_widget_grab_focus(widget);
    return TRUE;
  }
  const int current = state->m_focusLink;
  // With three links, forward from 1 gives 2, and from 2 gives 3, which is out of range. From no
  // link it begins at the end the direction comes from.
  const int next = current < 0 ? (forward ? 0 : count - 1) : current + (forward ? 1 : -1);
  if (next < 0 || next >= count) {
    SetFocusLink(widget, -1);
    // FALSE lets GTK move the focus on to the next widget.
    return FALSE;
  }
  SetFocusLink(widget, next);
  return TRUE;
}

gboolean LabelFocusIn(GtkWidget* widget, GdkEventFocus* event) {
  // The whole widget is repainted because gaining focus may bring back a frame that LabelDraw had
  // left out.
  gtk_widget_queue_draw(widget);
  return GTK_WIDGET_CLASS(tessello_label_parent_class)->focus_in_event(widget, event);
}

gboolean LabelFocusOut(GtkWidget* widget, GdkEventFocus* event) {
  // Removes the frame from view, but m_focusLink is kept for when the focus returns.
  gtk_widget_queue_draw(widget);
  return GTK_WIDGET_CLASS(tessello_label_parent_class)->focus_out_event(widget, event);
}

gboolean LabelQueryTooltip(GtkWidget* widget, gint x, gint y, gboolean keyboard,
                           GtkTooltip* tooltip) {
  LabelState* state = StateOf(widget);
  RECT area{0, 0, 0, 0};
  int link = -1;
  // In keyboard mode the coordinates mean nothing, so the focused link is used, with its first
  // rectangle as the place.
  if (keyboard) {
    link = state->m_focusLink;
    const std::vector<RECT> rects = state->LinkRectangles(link);
    if (!rects.empty()) area = rects.front();
  } else {
    CTextRun* run = nullptr;
    link = state->LinkAtPoint(x, y, &run);
    if (link >= 0) area = run->m_rect;
  }
  if (link < 0) return FALSE;
  gtk_tooltip_set_text(tooltip, Windows1252ToUtf8(state->Text().Links()[link].href).c_str());
  const GdkRectangle rect{area.left, area.top, area.right - area.left, area.bottom - area.top};
  // GTK asks again once the pointer leaves this area, so moving to another link updates the
  // address.
  gtk_tooltip_set_tip_area(tooltip, &rect);
  return TRUE;
}

gboolean LabelPopupMenu(GtkWidget* widget) {
  LabelState* state = StateOf(widget);
  // The focused link outlasts the loss of focus, so it counts only while the label has the focus;
  // otherwise the menu offers the whole text.
  const int link = gtk_widget_has_focus(widget) ? state->m_focusLink : -1;
  const std::vector<RECT> rects = state->LinkRectangles(link);
  RECT anchor{0, 0, gtk_widget_get_allocated_width(widget),
              gtk_widget_get_allocated_height(widget)};
  if (!rects.empty()) anchor = rects.front();
  PopupMenu(widget, link, nullptr, anchor);
  return TRUE;
}

void LabelUnrealize(GtkWidget* widget) {
  // The cursor goes with the window. Without this reset, a later SetPointerCursor would think it
  // was still set.
  StateOf(widget)->m_pointerCursor = false;
  StateOf(widget)->m_paintSurface.reset();
  GTK_WIDGET_CLASS(tessello_label_parent_class)->unrealize(widget);
}

// Can run more than once: by the second time m_menu is null and no screen is followed, so both
// steps do nothing. The state stays until LabelFinalize, as other calls can still arrive in
// between.
void LabelDispose(GObject* object) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  LabelState* state = StateOf(label);
  if (state->m_menu) gtk_widget_destroy(state->m_menu);
  FollowScreen(label, nullptr);
  G_OBJECT_CLASS(tessello_label_parent_class)->dispose(object);
}

void LabelFinalize(GObject* object) {
  delete PrivateOf(TESSELLO_LABEL(object))->state;
  G_OBJECT_CLASS(tessello_label_parent_class)->finalize(object);
}

void LabelSetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  TesselloLabel* label = TESSELLO_LABEL(object);
  LabelState* state = StateOf(label);
  switch (id) {
    case PROP_MARKUP:
      // The setter compares, updates and notifies by itself, so nothing is left to do here.
      tessello_label_set_markup(label, g_value_get_string(value));
      break;
    case PROP_HOVER_COLOUR: {
      const auto* colour = static_cast<const GdkRGBA*>(g_value_get_boxed(value));
      const GdkRGBA red{1.0, 0.0, 0.0, 1.0};
      // A null colour brings back the default red.
      const GdkRGBA next = colour ? *colour : red;
      // The properties are declared with explicit notification, so listeners hear of a change only
      // from the call below, and an equal value must return before it.
      if (gdk_rgba_equal(&next, &state->m_hoverColour)) break;
      state->m_hoverColour = next;
      if (state->m_hot) QueueDrawRect(GTK_WIDGET(label), state->m_hot->m_rect);
      g_object_notify_by_pspec(object, spec);
      break;
    }
    case PROP_HOVER_UNDERLINE: {
      const gboolean underline = g_value_get_boolean(value) ? TRUE : FALSE;
      if (underline == state->m_hoverUnderline) break;
      state->m_hoverUnderline = underline;
      if (state->m_hot) QueueDrawRect(GTK_WIDGET(label), state->m_hot->m_rect);
      g_object_notify_by_pspec(object, spec);
      break;
    }
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

void LabelGetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  LabelState* state = StateOf(TESSELLO_LABEL(object));
  switch (id) {
    case PROP_MARKUP:
      g_value_set_string(value, state->MarkupUtf8().c_str());
      break;
    case PROP_HOVER_COLOUR:
      g_value_set_boxed(value, &state->m_hoverColour);
      break;
    case PROP_HOVER_UNDERLINE:
      g_value_set_boolean(value, state->m_hoverUnderline);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

}  // namespace

namespace tessello_widget {

// The common path for mouse and keyboard. A link number out of range is ignored.
void ActivateLink(TesselloLabel* label, int link) {
  LabelState* state = StateOf(label);
  if (link < 0 || link >= static_cast<int>(state->Text().Links().size())) return;
  // Taken as a copy before the signal, because a handler may set new markup and so replace the
  // list of links.
  const std::string uri = Windows1252ToUtf8(state->Text().Links()[link].href);
  gboolean handled = FALSE;
  g_object_ref(label);  // a handler may destroy the label
  g_signal_emit(label, g_signals[SIGNAL_ACTIVATE_LINK], 0, uri.c_str(), &handled);
  g_object_unref(label);
}

}  // namespace tessello_widget

static void tessello_label_init(TesselloLabel* label) {
  TesselloLabelPrivate* priv = PrivateOf(label);
  // Comes first, because FollowScreen sets the resolution on the state.
  priv->state = new LabelState(label);
  priv->screen = nullptr;
  priv->resolutionHandler = 0;
  gtk_widget_set_has_window(GTK_WIDGET(label), TRUE);
  FollowScreen(label, gtk_widget_get_screen(GTK_WIDGET(label)));
  // Parses an empty text so that the state is complete before any markup is given.
  priv->state->SetMarkup("");
}

static void tessello_label_class_init(TesselloLabelClass* klass) {
  GObjectClass* object_class = G_OBJECT_CLASS(klass);
  GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
  object_class->set_property = LabelSetProperty;
  object_class->get_property = LabelGetProperty;
  object_class->dispose = LabelDispose;
  object_class->finalize = LabelFinalize;

  widget_class->realize = LabelRealize;
  widget_class->unrealize = LabelUnrealize;
  widget_class->size_allocate = LabelSizeAllocate;
  widget_class->get_request_mode = LabelRequestMode;
  widget_class->get_preferred_width = LabelPreferredWidth;
  widget_class->get_preferred_height = LabelPreferredHeight;
  widget_class->get_preferred_height_for_width = LabelPreferredHeightForWidth;
  widget_class->get_preferred_width_for_height = LabelPreferredWidthForHeight;
  widget_class->draw = LabelDraw;
  widget_class->motion_notify_event = LabelMotion;
  widget_class->leave_notify_event = LabelLeave;
  widget_class->button_press_event = LabelButtonPress;
  widget_class->button_release_event = LabelButtonRelease;
  widget_class->key_press_event = LabelKeyPress;
  widget_class->focus = LabelFocus;
  widget_class->focus_in_event = LabelFocusIn;
  widget_class->focus_out_event = LabelFocusOut;
  widget_class->query_tooltip = LabelQueryTooltip;
  widget_class->popup_menu = LabelPopupMenu;
  widget_class->screen_changed = LabelScreenChanged;
  // The class handler can be overridden by a subclass; the signal finds it through the offset
  // given below.
  klass->activate_link = DefaultActivateLink;

  g_properties[PROP_MARKUP] =
      g_param_spec_string("markup", "Markup", "The markup the label shows (UTF-8)", "",
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                   G_PARAM_EXPLICIT_NOTIFY));
  g_properties[PROP_HOVER_COLOUR] = g_param_spec_boxed(
      "hover-colour", "Hover colour", "The colour of a link under the pointer", GDK_TYPE_RGBA,
      static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                               G_PARAM_EXPLICIT_NOTIFY));
  g_properties[PROP_HOVER_UNDERLINE] = g_param_spec_boolean(
      "hover-underline", "Hover underline", "Whether a link under the pointer is underlined", TRUE,
      static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                               G_PARAM_EXPLICIT_NOTIFY));
  g_object_class_install_properties(object_class, N_PROPS, g_properties);

  // With run-last and this accumulator, connected handlers come first, and one that returns TRUE
  // ends the emission, so the default does not open the link.
  g_signals[SIGNAL_ACTIVATE_LINK] = g_signal_new(
      "activate-link", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_STRUCT_OFFSET(TesselloLabelClass, activate_link), g_signal_accumulator_true_handled,
      nullptr, nullptr, G_TYPE_BOOLEAN, 1, G_TYPE_STRING);

  gtk_widget_class_set_css_name(widget_class, "tessellolabel");
  gtk_widget_class_set_accessible_type(widget_class, tessello_label_accessible_get_type());
  gtk_widget_class_set_accessible_role(widget_class, ATK_ROLE_LABEL);
}

// Null counts as empty markup. As usual for widgets the reference is floating, and the container
// takes it over.
GtkWidget* tessello_label_new(const gchar* markup) {
  return GTK_WIDGET(g_object_new(TESSELLO_TYPE_LABEL, "markup", markup ? markup : "", nullptr));
}

void tessello_label_set_markup(TesselloLabel* label, const gchar* markup) {
  g_return_if_fail(TESSELLO_IS_LABEL(label));
  LabelState* state = StateOf(label);
  // Passed through the same conversions as the stored markup. Otherwise text with characters
  // Windows-1252 lacks would seem changed each time.
  const std::string next = Windows1252ToUtf8(Utf8ToWindows1252(markup ? markup : ""));
  if (next == state->MarkupUtf8()) return;
  // Read before the text is replaced, since the accessible needs both the old and the new length.
  const int oldLength = static_cast<int>(state->Text().Plain().size());
  // The link under the pointer may no longer exist; the next movement sets the cursor again.
  SetPointerCursor(GTK_WIDGET(label), false);
  state->SetMarkup(markup ? markup : "");
  UpdateLinkAbilities(GTK_WIDGET(label));
  gtk_widget_queue_resize(GTK_WIDGET(label));
  if (state->m_accessible) {
    tessello_widget::AccessibleTextChanged(state->m_accessible, oldLength,
                                           static_cast<int>(state->Text().Plain().size()));
  }
  g_object_notify_by_pspec(G_OBJECT(label), g_properties[PROP_MARKUP]);
}

// The string stays the label's: callers must not free it, nor use it after the markup changes or
// the label is gone.
const gchar* tessello_label_get_markup(TesselloLabel* label) {
  g_return_val_if_fail(TESSELLO_IS_LABEL(label), nullptr);
  return StateOf(label)->MarkupUtf8().c_str();
}
