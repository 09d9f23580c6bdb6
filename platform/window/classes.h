// What a window's class brings to it, as the class registration would on
// the platform: whether it is a top level, the cursor its windows show by
// default (the class cursor), and whether its windows take double-clicks
// (the class style CS_DBLCLKS).
// Both hosts read these, so that a window behaves alike on either.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// "#frame" and "#dialog" make top-level windows, every other class a control.
bool IsTopLevelClass(const std::string& className);
// The I-beam for edit boxes, the arrow for every other class.
HCURSOR ClassCursor(const std::string& className);
// Statics take double-clicks: a second click soon after the first, near it,
// comes as WM_LBUTTONDBLCLK and, with SS_NOTIFY, tells the parent STN_DBLCLK.
bool ClassTakesDoubleClicks(const std::string& className);

// The platform's defaults: the longest time between the two presses of a
// double-click, and how far apart they may be on either axis.
constexpr unsigned kDoubleClickMilliseconds = 500;
constexpr int kDoubleClickDistance = 2;

// Tells the presses that complete a double-click from those that begin a
// click. A double-click ends the sequence: the press after it begins anew,
// so that four quick clicks are two double-clicks.
class DoubleClickTracker {
 public:
  // Whether a press on the window at the time (milliseconds) and screen
  // point completes a double-click with the press before it.
  bool Press(HWND window, unsigned long long time, POINT where, unsigned maxMilliseconds,
             int maxDistance);

 private:
  HWND m_window = nullptr;  // the window of the press that may begin a double-click
  unsigned long long m_time = 0;
  POINT m_where;
};
