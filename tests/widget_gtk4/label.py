# TesselloLabel for GTK 4 from Python through the installed Tessello-4.0
# typelib: the UTF-8 markup and a property come back as set, and a window
# whose link, opened with Tab and Enter, prints its target and quits.
import sys

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("Tessello", "4.0")
from gi.repository import GLib, Gtk, Tessello  # noqa: E402

MARKUP = 'caf\u00e9 <b>\u2603</b> <a href="https://example.com/">example.com</a>'

label = Tessello.Label(markup=MARKUP)
label.set_hover_underline(False)
print(label.get_markup() == MARKUP, label.props.hover_underline, label.get_text())
sys.stdout.flush()

loop = GLib.MainLoop()


def on_link(widget, uri):
    print(uri)
    loop.quit()
    return True


label.connect("activate-link", on_link)
window = Gtk.Window(title="Tessello example")
window.set_child(label)
window.present()
loop.run()
