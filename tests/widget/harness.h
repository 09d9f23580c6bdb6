// Test scaffolding for TesselloLabel in a real GTK: a private X server for
// the test process, forked children that each start GTK afresh (with their
// own environment and, if asked, a private desktop), windows, synthesized
// pointer and key events, ATK look-ups and off-screen paints.
#pragma once

#include <tessello/tessello.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/sandbox.h"

namespace widget_test {

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs fn in a forked child on the test's X server, after setting env,
// entering the desktop (when given) and initialising GTK. The parent never
// touches GTK, so every test starts from a fresh process state.
sandbox::ChildResult InGtk(const std::function<std::vector<std::string>()>& fn, const Env& env = {},
                           const sandbox::Desktop* desktop = nullptr);

#define ASSERT_CHILD_OK(child)                                 \
  ASSERT_TRUE((child).exitedNormally && (child).exitCode == 0) \
      << "child exit code " << (child).exitCode

// A top-level window holding the label (between two buttons when asked),
// shown and drawn. Width is the window's default width.
struct Shown {
  GtkWidget* window = nullptr;
  GtkWidget* label = nullptr;
  GtkWidget* before = nullptr;  // buttons around the label, when asked for
  GtkWidget* after = nullptr;
};
Shown ShowLabel(const std::string& markup, int width = 400, bool withButtons = false);

// Runs the main loop until pred holds or ms pass; returns pred's last answer.
bool WaitFor(const std::function<bool()>& pred, int ms);
// Runs the main loop for ms.
void Spin(int ms);

// Events as the X server would deliver them, in label coordinates.
void Motion(GtkWidget* label, int x, int y);
void Leave(GtkWidget* label);
void Press(GtkWidget* label, int x, int y, guint button);
void Release(GtkWidget* label, int x, int y, guint button);
void Click(GtkWidget* label, int x, int y, guint button = GDK_BUTTON_PRIMARY);
// A key pressed and released in the window; the window gets the focus first.
void Key(GtkWidget* window, guint keyval, guint modifiers = 0);
void FocusWindow(GtkWidget* window);

// Through the label's accessible.
std::string PlainText(GtkWidget* label);
struct LinkInfo {
  std::string uri;
  int start;
  int end;
  bool operator==(const LinkInfo& o) const {
    return uri == o.uri && start == o.start && end == o.end;
  }
};
std::vector<LinkInfo> Links(GtkWidget* label);
// The middle of a character's box in label coordinates; false when the
// character has no box.
bool CharacterCentre(GtkWidget* label, int offset, int* x, int* y);
// The middle of the link's first character.
void LinkPoint(GtkWidget* label, int link, int* x, int* y);

// Every "activate-link" emission, and what the handler answers.
struct Activations {
  std::vector<std::string> uris;
  gboolean answer = TRUE;
};
void RecordActivations(GtkWidget* label, Activations* activations);

// The label painted on white into an image of its allocation.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<guint32> pixels;  // 0xRRGGBB
  guint32 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Pixels in [left, right) x [top, bottom) that pass the test.
  int Count(int left, int top, int right, int bottom,
            const std::function<bool(guint32)>& test) const;
};
Image Paint(GtkWidget* label);
// The whole window painted, so what lies behind the label is the window's.
Image PaintWindow(GtkWidget* window);
bool IsRed(guint32 rgb);
bool IsDark(guint32 rgb);

// The private desktop whose browser and web page program is the recorder.
void InstallRecorderBrowser(const sandbox::Desktop& desktop);

}  // namespace widget_test
