/*
 * Settles by class name what a window is and shows, and pairs mouse presses into double-clicks.
 */
#include "platform/window/classes.h"

#include <cstdlib>

#include "platform/shell/shell.h"

bool IsTopLevelClass(const std::string& className) {
  return className == "#frame" || className == "#dialog";
}

HCURSOR ClassCursor(const std::string& className) {
  return LoadCursorA(nullptr, className == "edit" ? IDC_IBEAM : IDC_ARROW);
}

bool ClassTakesDoubleClicks(const std::string& className) { return className == "static"; }

bool DoubleClickTracker::Press(HWND window, unsigned long long time, POINT where,
                               unsigned maxMilliseconds, int maxDistance) {
  // The times are unsigned, so a press timed before m_time gives a huge gap and does not complete.
  const bool completes = window && window == m_window && time - m_time <= maxMilliseconds &&
                         std::abs(where.x - m_where.x) <= maxDistance &&
                         std::abs(where.y - m_where.y) <= maxDistance;
  // With a limit of 500, presses at 0, 300 and 500 ms on one spot give false, true, false.
  m_window = completes ? nullptr : window;
  m_time = time;
  m_where = where;
  return completes;
}
