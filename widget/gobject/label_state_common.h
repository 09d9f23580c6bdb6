// gobject glue (GObject and the GDK types GTK 3 and GTK 4 have alike, over
// the core; no toolkit-version-specific API here): what every TesselloLabel
// holds behind its GObject face whichever toolkit draws it. Each toolkit's
// LabelState (its label_state.h) derives from it and adds its own parts.
// Not part of the public API.
#pragma once

#include <gtk/gtk.h>
#include <tessello/tessello.h>

#include <string>

#include "widget/core/label_core.h"

namespace tessello_widget {

// A new label's hover colour: the painter's own, in the toolkit's channels
// (GTK 3's are doubles, GTK 4's floats).
using RgbaChannel = decltype(GdkRGBA::red);
constexpr GdkRGBA kDefaultHoverColour{static_cast<RgbaChannel>(GetRValue(kLinkHoverColour) / 255.0),
                                      static_cast<RgbaChannel>(GetGValue(kLinkHoverColour) / 255.0),
                                      static_cast<RgbaChannel>(GetBValue(kLinkHoverColour) / 255.0),
                                      1};

class CommonLabelState : public LabelCore {
 public:
  explicit CommonLabelState(TesselloLabel* owner) : m_owner(owner) {}

  TesselloLabel* m_owner;
  std::string m_plainUtf8;  // the text get_text hands out, kept with the markup
  GdkRGBA m_hoverColour = kDefaultHoverColour;
  gboolean m_hoverUnderline = TRUE;
  bool m_pointerCursor = false;
  GtkWidget* m_menu = nullptr;
  std::string m_menuCopy;  // what the menu's item puts on the clipboard
  bool m_selectable = false;
  // A press that may become a selecting drag: the unit it pressed and how
  // (a click, a double or a triple click).
  bool m_selecting = false;
  int m_pressStart = 0, m_pressEnd = 0;
  Granularity m_granularity = Granularity::kCharacter;
};

}  // namespace tessello_widget
