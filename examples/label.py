#!/usr/bin/env python3
"""A window with a TesselloLabel, from Python through GObject introspection.

The label ends in "…" when the window is made too narrow for its line, and
its text can be selected with the mouse and copied. Activating the link (a
click, or Tab and Enter) prints its target instead of opening a browser. With TESSELLO_EXAMPLE_SELF_TEST set, as the tests do, it
also prints what the label gives back, and quits after the first link (or
fails after 20 seconds without one).
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Pango", "1.0")
gi.require_version("Tessello", "1.0")
from gi.repository import GLib, Gtk, Pango, Tessello  # noqa: E402

MARKUP = 'Hello, <b>world</b>! Visit <a href="https://example.com/">example.com</a>.'


class LabelWindow(Gtk.Window):
    def __init__(self, quit_on_link):
        super().__init__(title="Tessello example")
        self.quit_on_link = quit_on_link
        self.label = Tessello.Label(markup=MARKUP, wrap=False,
                                    ellipsize=Pango.EllipsizeMode.END,
                                    selectable=True)
        self.label.connect("activate-link", self.on_activate_link)
        self.add(self.label)

    def on_activate_link(self, label, uri):
        print(uri, flush=True)
        if self.quit_on_link:
            Gtk.main_quit()
        return True  # handled here: the label does not open it


def report(label):
    """What the label holds, as the self-test prints it."""
    version = (Tessello.get_major_version(), Tessello.get_minor_version(),
               Tessello.get_micro_version(), Tessello.get_nano_version())
    print("markup:", label.get_markup())
    print("property:", label.props.markup)
    print("text:", label.get_text())
    print("hover-color:", label.get_hover_color().to_string())
    print("ellipsize:", label.get_ellipsize().value_nick)
    print("selectable:", label.props.selectable)
    print("version:", ".".join(str(part) for part in version))
    sys.stdout.flush()


def main():
    self_test = "TESSELLO_EXAMPLE_SELF_TEST" in os.environ
    window = LabelWindow(quit_on_link=self_test)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    timed_out = []
    if self_test:
        report(window.label)

        def give_up():
            timed_out.append(True)
            Gtk.main_quit()

        GLib.timeout_add_seconds(20, give_up)
    Gtk.main()
    return 1 if timed_out else 0


if __name__ == "__main__":
    sys.exit(main())
