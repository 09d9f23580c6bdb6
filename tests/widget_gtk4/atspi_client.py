# A screen reader's view of the GTK 4 test app over AT-SPI: finds its
# window by title among the desktop's applications (GTK 4.8 names an
# application without a GApplication "Unnamed"), then for each line read
# from standard input, a description to wait for (up to 3 s, while the test
# presses keys), prints the role, name and description of the first label
# in the window.
# Argument: the window's title.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find(predicate, node, depth=0):
    if node is None or depth > 12:
        return None
    if predicate(node):
        return node
    for i in range(node.get_child_count()):
        found = find(predicate, node.get_child_at_index(i), depth + 1)
        if found:
            return found
    return None


def window_of(title):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            window = find(lambda n: n.get_role() == Atspi.Role.FRAME and n.get_name() == title, app)
            if window:
                return window
        time.sleep(0.1)
    desktop = Atspi.get_desktop(0)
    names = [desktop.get_child_at_index(i).get_name() for i in range(desktop.get_child_count())]
    sys.exit("no window '%s' on the desktop, whose applications are %s" % (title, names))


def main():
    window = window_of(sys.argv[1])
    label = find(lambda n: n.get_role() == Atspi.Role.LABEL, window)
    if label is None:
        sys.exit("no label in the window")
    for line in sys.stdin:
        want = line.rstrip("\n")
        deadline = time.monotonic() + 3
        while (label.get_description() or "") != want and time.monotonic() < deadline:
            time.sleep(0.05)
        print("%s|%s|%s" % (label.get_role_name(), label.get_name(), label.get_description() or ""))
        sys.stdout.flush()

main()
