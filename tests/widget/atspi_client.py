#!/usr/bin/python3
"""A screen reader's walk to the TesselloLabel over AT-SPI.

Finds the application by name and its window by title on the desktop, then
the label in it, and prints what it reads, one fact a line: role, name, text,
a word and a line by offset, whether a character's box lies inside the
label, and each hyperlink with its target, range, anchors and the link
object it points at. Then activates the second link through its link
object's action and the third through the hyperlink's own Action interface
on the accessibility bus. With "characters" after the title it reads the
text by character offsets instead: the count, slices, the code point at
each offset, the link's range and the link index of each offset, and the
character under the middle of the second one's box.
Usage: atspi_client.py APP_NAME WINDOW_TITLE [characters]
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, role, name=None, depth=0):
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    if depth > 12:
        return None
    for child in children(node):
        found = find(child, role, name, depth + 1)
        if found is not None:
            return found
    return None


def wait_for_label(app_name, title):
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        for app in children(Atspi.get_desktop(0)):
            if app.get_name() != app_name:
                continue
            frame = find(app, Atspi.Role.FRAME, title)
            label = frame and find(frame, Atspi.Role.LABEL)
            if label is not None:
                return label
        time.sleep(0.2)
    return None


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)


def read_characters(label):
    count = Atspi.Text.get_character_count(label)
    print("count", count)
    print("text", Atspi.Text.get_text(label, 0, count))
    print("slice-1-4", Atspi.Text.get_text(label, 1, 4))
    print("codes", " ".join("%x" % Atspi.Text.get_character_at_offset(label, i)
                            for i in range(count)))
    link = Atspi.Hypertext.get_link(label, 0)
    print("link", link.get_uri(0), link.get_start_index(), link.get_end_index())
    print("link-indexes", " ".join(str(Atspi.Hypertext.get_link_index(label, i))
                                   for i in range(count)))
    char = Atspi.Text.get_character_extents(label, 1, Atspi.CoordType.SCREEN)
    print("offset-at-char-1", Atspi.Text.get_offset_at_point(
        label, char.x + char.width // 2, char.y + char.height // 2, Atspi.CoordType.SCREEN))
    return 0


def main():
    app_name, title = sys.argv[1], sys.argv[2]
    label = wait_for_label(app_name, title)
    if label is None:
        print("no label found")
        return 1
    if sys.argv[3:] == ["characters"]:
        return read_characters(label)
    print("role", label.get_role_name())
    print("name", label.get_name())
    count = Atspi.Text.get_character_count(label)
    print("text", Atspi.Text.get_text(label, 0, count))
    word = Atspi.Text.get_string_at_offset(label, 7, Atspi.TextGranularity.WORD)
    print("word-at-7", word.content, word.start_offset, word.end_offset)
    line = Atspi.Text.get_string_at_offset(label, 7, Atspi.TextGranularity.LINE)
    print("line-at-7", line.content)
    box = Atspi.Component.get_extents(label, Atspi.CoordType.SCREEN)
    char = Atspi.Text.get_character_extents(label, 7, Atspi.CoordType.SCREEN)
    inside = (box.x <= char.x and char.x + char.width <= box.x + box.width
              and box.y <= char.y and char.y + char.height <= box.y + box.height
              and char.width > 0 and char.height > 0)
    print("char-7-inside", inside)
    at_point = Atspi.Text.get_offset_at_point(label, char.x + char.width // 2,
                                              char.y + char.height // 2, Atspi.CoordType.SCREEN)
    print("offset-at-char-7", at_point)

    links = []
    for i in range(Atspi.Hypertext.get_n_links(label)):
        link = Atspi.Hypertext.get_link(label, i)
        anchor = link.get_object(0)
        print("link", i, link.get_uri(0), link.get_start_index(), link.get_end_index(),
              link.get_n_anchors(), anchor.get_role_name(), anchor.get_name(),
              Atspi.Action.get_action_name(anchor, 0))
        links.append((link, anchor))
    print("link-index-at-17", Atspi.Hypertext.get_link_index(label, 17))

    # The second link as a screen reader activates a link object.
    print("anchor-action", Atspi.Action.do_action(links[1][1], 0))
    # The third through the hyperlink object's own Action interface.
    link = links[2][0]
    reply = accessibility_bus().call_sync(
        link.app.bus_name, link.path, "org.a11y.atspi.Action", "DoAction",
        GLib.Variant("(i)", (0,)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, 5000, None)
    print("hyperlink-action", reply.unpack()[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
