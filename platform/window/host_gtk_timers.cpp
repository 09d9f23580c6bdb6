// GTK host's timers, g_timeout sources that send WM_TIMER; needs no window class.
#include <algorithm>

#include "platform/window/host_gtk_window.h"
#include "platform/window/messages.h"

namespace {

// Each timeout source has a TimerTick of its own, which FreeTick deletes when GLib lets the source
// go.
struct TimerTick {
  GtkHost* host;
  HWND window;
  UINT_PTR id;
};

gboolean OnTimer(gpointer data) {
  auto* tick = static_cast<TimerTick*>(data);
  // The handler may kill this very timer, so tick is not touched after Send.
  tick->host->Send(tick->window, WM_TIMER, tick->id, 0);
  return G_SOURCE_CONTINUE;
}

void FreeTick(gpointer data) { delete static_cast<TimerTick*>(data); }

}  // namespace

bool GtkHost::SetTimer(HWND window, UINT_PTR id, UINT milliseconds) {
  if (!Find(window)) return false;
  // Setting an id again replaces its timer; without this the old source would keep ticking with
  // its number lost from m_timers.
  KillTimer(window, id);
  auto* tick = new TimerTick{this, window, id};
  m_timers[{window, id}] = g_timeout_add_full(
      G_PRIORITY_DEFAULT, std::max(kShortestTimerPeriod, milliseconds), OnTimer, tick, FreeTick);
  return true;
}

bool GtkHost::KillTimer(HWND window, UINT_PTR id) {
  auto it = m_timers.find({window, id});
  if (it == m_timers.end()) return false;
  // Removing the source also frees its tick through FreeTick.
  g_source_remove(it->second);
  m_timers.erase(it);
  return true;
}

void GtkHost::KillTimersOf(HWND window) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == window) {
      g_source_remove(it->second);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}
