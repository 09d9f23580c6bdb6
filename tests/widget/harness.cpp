// A private Xvfb for the test process, GTK in forked children, and the
// events, look-ups and paints the widget tests share.
#include "tests/widget/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace widget_test {

namespace {

// Starts one X server for the process on first need, runs each test body in a forked child that
// initialises GTK there, and gives those bodies helpers that show a label, feed it events and read
// it back. The parent keeps the server's pid and DISPLAY, and children inherit both. Inside a
// child, ShowLabel comes before the event helpers, because they need the label's GdkWindow. Links
// and CharacterCentre read the accessible, LinkPoint turns them into a position for Click, and
// waiting goes through WaitFor, which drives the main loop.
pid_t g_server = 0;

void StopServer() {
  // A pid of 0 must not reach kill, which would then signal the whole process group of the tests.
  if (g_server <= 0) return;
  kill(g_server, SIGTERM);
  waitpid(g_server, nullptr, 0);
  g_server = 0;
}

// Xvfb picks a free display itself and writes its number to the pipe, so
// test processes running side by side each get their own server.
void EnsureDisplay() {
  // Later calls reuse the running server, so its start is paid for once per process.
  if (g_server > 0) return;
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    // The write end of the pipe survives exec, since pipe sets no close-on-exec flag, and its
    // number goes along as text. With -noreset the server keeps running unchanged when its last
    // client leaves, which happens between one child and the next.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the atexit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // The parent's own write end has to go before the loop below: while it is open, read would never
  // report end of file if the server died, and the loop would hang.
  close(fds[1]);
  std::string number;
  char ch;
  while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
  close(fds[0]);
  // End of file before any digit means exec failed or the server quit, so the child is reaped and
  // g_server stays 0.
  if (number.empty()) {
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  g_server = pid;
  std::atexit(StopServer);
  // A server that writes "99" and a newline gives ":99"; the last argument replaces a DISPLAY
  // inherited from the user's session.
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

GdkDevice* Pointer() {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
}

GdkDevice* Keyboard() {
  return gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
}

// Takes over the event and frees it, which also drops the window reference each caller added. The
// event goes straight into GTK without passing through the X server, and Spin(0) then runs what
// the handlers queued.
void Dispatch(GdkEvent* event, GdkDevice* device) {
  gdk_event_set_device(event, device);
  gtk_main_do_event(event);
  gdk_event_free(event);
  Spin(0);
}

void ButtonEvent(GtkWidget* label, GdkEventType type, int x, int y, guint button, guint state) {
  GdkWindow* window = gtk_widget_get_window(label);
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  // Half a pixel is added to aim at the middle of the pixel: x 10 becomes 10.5.
  event->button.x = x + 0.5;
  event->button.y = y + 0.5;
  event->button.button = button;
  event->button.state = state;
  gint rootX = 0, rootY = 0;
  gdk_window_get_root_coords(window, x, y, &rootX, &rootY);
  event->button.x_root = rootX;
  event->button.y_root = rootY;
  Dispatch(event, Pointer());
}

// The answer is read at each emission, so a test can change it between two clicks.
gboolean OnActivate(TesselloLabel*, const gchar* uri, gpointer data) {
  auto* activations = static_cast<Activations*>(data);
  activations->uris.push_back(uri);
  return activations->answer;
}

}  // namespace

sandbox::ChildResult InGtk(const std::function<std::vector<std::string>()>& fn, const Env& env,
                           const sandbox::Desktop* desktop) {
  // Must come before the fork: the child then inherits DISPLAY, and g_server is recorded in the
  // parent, where the next call finds it.
  EnsureDisplay();
  return sandbox::InChild([&] {
    if (desktop) desktop->Enter();
    // No accessibility bus, settings daemon or portal: nothing outside the test.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GTK_CSD", "0", 1);
    // Scaling inherited from the user's session would change sizes and pixel counts.
    unsetenv("GDK_SCALE");
    unsetenv("GDK_DPI_SCALE");
    unsetenv("WAYLAND_DISPLAY");
    setenv("GDK_BACKEND", "x11", 1);
    // Applied after the defaults above so that a test can override them, and before gtk_init_check
    // because GTK reads variables such as GTK_THEME while starting.
    for (const auto& entry : env) setenv(entry.first.c_str(), entry.second.c_str(), 1);
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("gtk_init failed");
    try {
      return fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child failed: %s\n", e.what());
      throw;
    }
  });
}

Shown ShowLabel(const std::string& markup, int width, bool withButtons) {
  Shown shown;
  shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(shown.window), width, -1);
  gtk_window_move(GTK_WINDOW(shown.window), 0, 0);
  shown.label = tessello_label_new(markup.c_str());
  if (withButtons) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    shown.before = gtk_button_new_with_label("Before");
    shown.after = gtk_button_new_with_label("After");
    gtk_box_pack_start(GTK_BOX(box), shown.before, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), shown.label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(box), shown.after, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(shown.window), box);
  } else {
    gtk_container_add(GTK_CONTAINER(shown.window), shown.label);
  }
  gtk_widget_show_all(shown.window);
  GtkWidget* label = shown.label;
  // The result is not checked: after five seconds without a map the window is returned all the
  // same.
  WaitFor([label] { return gtk_widget_get_mapped(label); }, 5000);
  Spin(50);
  return shown;
}

// Each round drains the main loop, asks pred, then looks at the clock. So pred is asked at least
// once even when ms is 0, and an answer that turns true in the last round still counts.
bool WaitFor(const std::function<bool()>& pred, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // FALSE keeps the iteration from blocking when nothing is pending, which would put off both
    // pred and the deadline.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (pred()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void Spin(int ms) {
  // A predicate that never holds makes WaitFor run to its deadline; with 0 the pending events are
  // still drained once.
  WaitFor([] { return false; }, ms);
}

void Motion(GtkWidget* label, int x, int y) {
  GdkWindow* window = gtk_widget_get_window(label);
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(window));
  event->motion.send_event = TRUE;
  event->motion.time = GDK_CURRENT_TIME;
  event->motion.x = x + 0.5;
  event->motion.y = y + 0.5;
  Dispatch(event, Pointer());
}

void Leave(GtkWidget* label) {
  GdkWindow* window = gtk_widget_get_window(label);
  GdkEvent* event = gdk_event_new(GDK_LEAVE_NOTIFY);
  event->crossing.window = GDK_WINDOW(g_object_ref(window));
  event->crossing.send_event = TRUE;
  event->crossing.time = GDK_CURRENT_TIME;
  // One pixel outside the top left corner, so the position agrees with the pointer having left.
  event->crossing.x = -1;
  event->crossing.y = -1;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_ANCESTOR;
  Dispatch(event, Pointer());
}

void Press(GtkWidget* label, int x, int y, guint button) {
  ButtonEvent(label, GDK_BUTTON_PRESS, x, y, button, 0);
}

void Release(GtkWidget* label, int x, int y, guint button) {
  // X reports the button state from just before the event, so a release still carries its own
  // button: button 3 shifts the mask by two, giving GDK_BUTTON3_MASK, while Press passes 0.
  ButtonEvent(label, GDK_BUTTON_RELEASE, x, y, button, GDK_BUTTON1_MASK << (button - 1));
}

void Click(GtkWidget* label, int x, int y, guint button) {
  Press(label, x, y, button);
  Release(label, x, y, button);
}

void FocusWindow(GtkWidget* window) {
  // No window manager is started here to hand out focus, so a focus-in event is made up, but only
  // when the window lacks focus.
  if (gtk_window_has_toplevel_focus(GTK_WINDOW(window))) return;
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->focus_change.send_event = TRUE;
  event->focus_change.in = TRUE;
  Dispatch(event, Keyboard());
}

void Key(GtkWidget* window, guint keyval, guint modifiers) {
  FocusWindow(window);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 code = 0;
  guint8 group = 0;
  // Finds a hardware key that produces keyval and takes the first match, so that the event's
  // keycode and group agree with it; with no match both stay 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                        keyval, &keys, &count) &&
      count > 0) {
    code = static_cast<guint16>(keys[0].keycode);
    group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    event->key.hardware_keycode = code;
    event->key.group = group;
    Dispatch(event, Keyboard());
  }
}

std::string PlainText(GtkWidget* label) {
  AtkText* text = ATK_TEXT(gtk_widget_get_accessible(label));
  gchar* plain = atk_text_get_text(text, 0, -1);
  std::string result = plain ? plain : "";
  g_free(plain);
  return result;
}

std::vector<LinkInfo> Links(GtkWidget* label) {
  AtkHypertext* hypertext = ATK_HYPERTEXT(gtk_widget_get_accessible(label));
  std::vector<LinkInfo> links;
  for (int i = 0; i < atk_hypertext_get_n_links(hypertext); ++i) {
    AtkHyperlink* link = atk_hypertext_get_link(hypertext, i);
    gchar* uri = atk_hyperlink_get_uri(link, 0);
    links.push_back(LinkInfo{uri ? uri : "", atk_hyperlink_get_start_index(link),
                             atk_hyperlink_get_end_index(link)});
    g_free(uri);
  }
  return links;
}

bool CharacterCentre(GtkWidget* label, int offset, int* x, int* y) {
  AtkText* text = ATK_TEXT(gtk_widget_get_accessible(label));
  gint left = 0, top = 0, width = 0, height = 0;
  // Asked for in screen coordinates and moved to the label's window below. With left 120, an
  // origin of 100 and a width of 9, x becomes 20 + 4 = 24.
  atk_text_get_character_extents(text, offset, &left, &top, &width, &height, ATK_XY_SCREEN);
  if (width <= 0 || height <= 0) return false;
  gint originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(label), &originX, &originY);
  *x = left - originX + width / 2;
  *y = top - originY + height / 2;
  return true;
}

void LinkPoint(GtkWidget* label, int link, int* x, int* y) {
  const std::vector<LinkInfo> links = Links(label);
  // The size test comes first, so an index past the end throws before the subscript is evaluated.
  if (link >= static_cast<int>(links.size()) ||
      !CharacterCentre(label, links[static_cast<size_t>(link)].start, x, y)) {
    throw std::runtime_error("no such link on screen");
  }
}

void RecordActivations(GtkWidget* label, Activations* activations) {
  // Only the pointer is stored, so activations has to outlive the label's last emission.
  g_signal_connect(label, "activate-link", G_CALLBACK(OnActivate), activations);
}

// The rectangle is clipped to the image because At does no bounds check. Left -3 and right 5 on an
// image 4 wide visit columns 0 to 3; an empty or inverted rectangle gives 0.
int Image::Count(int left, int top, int right, int bottom,
                 const std::function<bool(guint32)>& test) const {
  int count = 0;
  for (int y = std::max(0, top); y < std::min(height, bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(width, right); ++x) count += test(At(x, y));
  }
  return count;
}

namespace {

// The widget drawn into an image of its size; over white when asked, else
// over nothing (black where the widget draws nothing).
Image Draw(GtkWidget* widget, bool overWhite) {
  Image image;
  image.width = gtk_widget_get_allocated_width(widget);
  image.height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_t* cr = cairo_create(surface);
  if (overWhite) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  // Cairo requires the flush before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    // Rows are found by stride, which may be larger than four bytes times the width.
    const auto* row = reinterpret_cast<const guint32*>(data + y * stride);
    // The top byte of an RGB24 pixel is undefined, so it is masked off to let tests compare whole
    // values.
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(row[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace

Image Paint(GtkWidget* label) { return Draw(label, true); }

Image PaintWindow(GtkWidget* window) { return Draw(window, false); }

bool IsRed(guint32 rgb) {
  // Pure 0xFF0000 passes, while 0xFF8080, a glyph edge blended half into white, fails on its green
  // of 128.
  return ((rgb >> 16) & 0xFF) > 180 && ((rgb >> 8) & 0xFF) < 90 && (rgb & 0xFF) < 90;
}

bool IsDark(guint32 rgb) {
  return ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100;
}

void InstallRecorderBrowser(const sandbox::Desktop& desktop) {
  // The id here must match the one in SetDefaults below, and %u is where the launcher puts the
  // URL.
  desktop.InstallApp("recorder.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " %u",
                     "text/html;x-scheme-handler/http;x-scheme-handler/https;");
  desktop.SetDefaults({{"text/html", "recorder.desktop"},
                       {"x-scheme-handler/http", "recorder.desktop"},
                       {"x-scheme-handler/https", "recorder.desktop"}});
}

}  // namespace widget_test
