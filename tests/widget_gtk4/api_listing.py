# The API a binding sees of one of the two builds: every property of
# Tessello.Label (name, type, default) and signal, and the methods of the
# class, one a line, sorted. Run once per build; the listings must match.
# Arguments: the GTK version and Tessello's ("3.0 1.0" or "4.0 4.0").
import sys

import gi

gi.require_version("Gtk", sys.argv[1])
gi.require_version("Tessello", sys.argv[2])
from gi.repository import GObject, Tessello  # noqa: E402

lines = []
for spec in Tessello.Label.list_properties():
    if spec.owner_type.name == "TesselloLabel":
        default = spec.default_value
        if hasattr(default, "value_nick"):
            default = default.value_nick
        elif isinstance(default, float):
            default = round(default, 3)
        lines.append("property %s %s %s" % (spec.name, spec.value_type.name, default))
for name in GObject.signal_list_names(Tessello.Label):
    lines.append("signal " + name)
for info in Tessello.Label.__info__.get_methods():
    lines.append("method " + info.get_name())
print("\n".join(sorted(lines)))
