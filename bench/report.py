#!/usr/bin/env python3
"""Turns tessello-bench's JSON output, tessello-bench-memory's lines and
tessello-bench-cold's lines into tables with the target beside each figure:
per input, ours against Pango (one layout, and one per paragraph), Qt and
the word-wrap floor; our painting against cairo_show_glyphs of the same
glyphs; growth; repaints; tessello-render as a whole process; the cold
first paint; peak memory; the demo sample; ASCII in the UTF-8 code page.
--markdown prints the figures alone (no targets) as the README shows them.
Standard library only."""

import argparse
import json
import os
import statistics

SHAPES = ["paragraphs", "one-paragraph", "dense"]
SIZES = ["1KB", "10KB", "100KB", "1MB", "10MB"]  # 10 MB with --long
MIXED = "mixed-paragraphs"
MIXED_SIZES = ["10KB", "1MB"]
STAGES = [("layout", "layout"), ("paint", "layout+paint")]
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MB = float(1 << 20)

# The targets.
LAYOUT_VS = {"pango": 20.0, "qt": 20.0}  # at least, every input and size
PAINT_VS = {"qt": 4.0}                   # layout+paint, at least
FLOOR_WITHIN = 5.0                       # layout against the greedy-wrap floor, at most,
FLOOR_AT = "1MB"                         # on every input of this size (other sizes shown)
GLYPHS_WITHIN = 1.5                      # paint against cairo_show_glyphs of its glyphs, at most
GROWTH_AT_MOST = 11.0
REPAINT_UNDER_S = 1e-3
PROCESS_WITHIN = 1.3                     # --links, whole process against in-process + start-up
BYTES_PER_BYTE_AT_MOST = 4.0             # with the markup, at 10 MB
HUNDRED_MB_IN_AT_MOST_MB = 400.0         # peak resident size of the process, 100 MB of markup
SAMPLE_UNDER_S = 1e-3
UTF8_WITHIN = 1.2                        # ASCII in UTF-8 against Windows-1252, time over time


def load_benchmarks(paths):
    """name -> {"seconds": median real time per iteration over every repetition of
    every run, "cv": their relative spread, "entry": the repetition at the median}"""
    context, runs = {}, {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            if name.endswith("/real_time"):
                name = name[: -len("/real_time")]
            seconds = b["real_time"] * UNIT_SECONDS[b["time_unit"]]
            runs.setdefault(name, []).append((seconds, b))
    results = {}
    for name, samples in runs.items():
        samples.sort(key=lambda s: s[0])
        times = [s[0] for s in samples]
        seconds, entry = statistics.median(times), samples[len(samples) // 2][1]
        # The median absolute deviation over the median: a spread that a few
        # repetitions slowed by other work on a shared machine do not swamp.
        middle = statistics.median(times)
        cv = statistics.median(abs(t - middle) for t in times) / middle if len(times) > 1 else None
        results[name] = {"seconds": seconds, "cv": cv, "entry": entry}
    return context, results


def load_lines(path):
    if not path or not os.path.exists(path):
        return []
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def fmt_time(seconds):
    if seconds is None:
        return "-"
    if seconds < 1e-3:
        return "%.1f us" % (seconds * 1e6)
    if seconds < 1.0:
        return "%.2f ms" % (seconds * 1e3)
    return "%.2f s" % seconds


def fmt_ratio(ratio):
    if ratio is None:
        return "-"
    # Two decimals below 100, so that a ratio just short of a target never prints as met.
    if ratio >= 1.0:
        return ("%.1fx" if ratio >= 100 else "%.2fx") % ratio
    return ("1/%.1f" if ratio <= 0.01 else "1/%.2f") % (1.0 / ratio)


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return model, os.cpu_count()


class Report:
    def __init__(self, context, results, markdown):
        self.context = context
        self.results = results
        self.markdown = markdown  # figures only
        self.checked = []
        self.misses = {}

    def seconds(self, name):
        r = self.results.get(name)
        return r["seconds"] if r else None

    def counter(self, name, key):
        r = self.results.get(name)
        value = r["entry"].get(key) if r else None
        return None if value is None else int(round(value))

    def goal(self, target, value, met, where):
        """The target cell beside a figure, and the check for the summary."""
        if value is None:
            return "-"
        if target not in self.checked:
            self.checked.append(target)
        if not met:
            self.misses.setdefault(target, []).append(where)
        return "%s %s" % (target.split(" ", 1)[0], "ok" if met else "MISS")

    def table(self, header, rows, goals):
        """Leaves out the target columns (those named in `goals`) for the README."""
        if not rows:
            return []
        if self.markdown:
            keep = [i for i, h in enumerate(header) if i not in goals]
            header = [header[i] for i in keep]
            rows = [[row[i] for i in keep] for row in rows]
            out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
            out += ["| " + " | ".join(row) + " |" for row in rows]
            return out
        widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
        out = []
        for k, row in enumerate([header] + rows):
            cells = [c.ljust(widths[i]) if i < 2 else c.rjust(widths[i]) for i, c in enumerate(row)]
            out.append("  ".join(cells).rstrip())
            if k == 0:
                out.append("  ".join("-" * w for w in widths))
        return out

    # --- the engines, input by input ---
    def inputs(self):
        for shape in SHAPES:
            for size in SIZES:
                yield shape, size, "ours"
        for size in MIXED_SIZES:
            yield MIXED, size, "ours-utf8"

    def engines_table(self):
        header = ["input", "stage", "ours", "pango", "pango/para", "qt", "floor",
                  "vs pango", "target", "vs qt", "target", "floor x", "target", "height o/p/q"]
        goals = {8, 10, 12}
        rows = []
        for shape, size, ours_engine in self.inputs():
            for stage, label in STAGES:
                ours = self.seconds("%s/%s/%s/%s" % (stage, ours_engine, shape, size))
                if ours is None:
                    continue
                whole = self.seconds("%s/pango/%s/%s" % (stage, shape, size))
                split = self.seconds("%s/pango-per-para/%s/%s" % (stage, shape, size))
                pango = min([t for t in (whole, split) if t is not None], default=None)
                qt = self.seconds("%s/qt/%s/%s" % (stage, shape, size))
                floor = (self.seconds("layout/floor/%s/%s" % (shape, size))
                         if stage == "layout" else None)
                where = "%s %s %s" % (shape, size, label)
                vs_pango = pango / ours if pango else None
                vs_qt = qt / ours if qt else None
                floor_x = ours / floor if floor else None
                if stage == "layout":
                    pango_goal = self.goal(">=%gx layout vs pango (the better of its two)"
                                           % LAYOUT_VS["pango"], vs_pango,
                                           vs_pango is not None and vs_pango >= LAYOUT_VS["pango"],
                                           "%s %s" % (where, fmt_ratio(vs_pango)))
                    qt_goal = self.goal(">=%gx layout vs qt" % LAYOUT_VS["qt"], vs_qt,
                                        vs_qt is not None and vs_qt >= LAYOUT_VS["qt"],
                                        "%s %s" % (where, fmt_ratio(vs_qt)))
                    floor_goal = "-"
                    if size == FLOOR_AT:
                        floor_goal = self.goal(
                            "<=%gx layout over the greedy-wrap floor at %s" % (FLOOR_WITHIN, FLOOR_AT),
                            floor_x, floor_x is not None and floor_x <= FLOOR_WITHIN,
                            "%s %s" % (where, fmt_ratio(floor_x)))
                else:
                    pango_goal, floor_goal = "-", "-"
                    qt_goal = self.goal(">=%gx layout+paint vs qt" % PAINT_VS["qt"], vs_qt,
                                        vs_qt is not None and vs_qt >= PAINT_VS["qt"],
                                        "%s %s" % (where, fmt_ratio(vs_qt)))
                heights = [self.counter("%s/%s/%s/%s" % (stage, e, shape, size), "height")
                           for e in (ours_engine, "pango", "qt")]
                rows.append(["%s %s" % (shape, size), label, fmt_time(ours), fmt_time(whole),
                             fmt_time(split), fmt_time(qt), fmt_time(floor),
                             fmt_ratio(vs_pango), pango_goal, fmt_ratio(vs_qt), qt_goal,
                             fmt_ratio(floor_x), floor_goal,
                             "/".join("-" if h is None else str(h) for h in heights)])
        return self.table(header, rows, goals)

    def glyphs_table(self):
        """Our painting alone (layout+paint less layout) against cairo_show_glyphs."""
        header = ["input", "stage", "ours paint", "show_glyphs", "ratio", "target"]
        rows = []
        for shape, size, ours_engine in self.inputs():
            floor = self.seconds("paint-glyphs/floor/%s/%s" % (shape, size))
            both = self.seconds("paint/%s/%s/%s" % (ours_engine, shape, size))
            layout = self.seconds("layout/%s/%s/%s" % (ours_engine, shape, size))
            if floor is None or both is None or layout is None:
                continue
            paint = max(both - layout, 0.0)
            ratio = paint / floor
            rows.append(["%s %s" % (shape, size), "paint", fmt_time(paint), fmt_time(floor),
                         fmt_ratio(ratio),
                         self.goal("<=%gx paint over cairo_show_glyphs" % GLYPHS_WITHIN, ratio,
                                   ratio <= GLYPHS_WITHIN,
                                   "%s %s %s" % (shape, size, fmt_ratio(ratio)))])
        return self.table(header, rows, {5})

    def growth_table(self):
        header = ["input", "stage", "100KB", "1MB", "growth", "target"]
        rows = []
        for shape in SHAPES:
            for stage, label in STAGES:
                small = self.seconds("%s/ours/%s/100KB" % (stage, shape))
                big = self.seconds("%s/ours/%s/1MB" % (stage, shape))
                if not small or not big:
                    continue
                growth = big / small
                rows.append([shape, label, fmt_time(small), fmt_time(big), "%.2f" % growth,
                             self.goal("<=%g growth 1MB / 100KB" % GROWTH_AT_MOST, growth,
                                       growth <= GROWTH_AT_MOST,
                                       "%s %s %.2f" % (shape, label, growth))])
        return self.table(header, rows, {5})

    def repaint_table(self):
        header = ["input", "repaint", "time", "target"]
        rows = []
        for name, what in [("viewport/ours/400x600/1MB", "a 400 x 600 view in its middle"),
                           ("hover/ours/one-link/1MB", "one hovered link there")]:
            t = self.seconds(name)
            if t is None:
                continue
            rows.append(["paragraphs 1MB", what, fmt_time(t),
                         self.goal("<1ms repaint, whatever the length", t, t < REPAINT_UNDER_S,
                                   "%s %s" % (what, fmt_time(t)))])
        return self.table(header, rows, {3})

    def widget_table(self):
        """The label's core as a toolkit drives it, and the layouts that cost."""
        header = ["input", "what the label does", "time", "layouts"]
        rows = []
        for name, what in [("widget/ours/first-show/1MB",
                             "first show: height for 400, layout at 400, paint of a 400 x 600 view"),
                            ("widget/ours/back-to-kept-width/1MB",
                             "shown again at a width it had (400 and 300 in turn)")]:
            t = self.seconds(name)
            if t is None:
                continue
            layouts = self.counter(name, "layouts")
            rows.append(["paragraphs 1MB", what, fmt_time(t),
                         "-" if layouts is None else str(layouts)])
        return self.table(header, rows, set())

    def process_table(self):
        header = ["job", "input", "whole process", "in-process", "start-up", "ratio", "target"]
        rows = []
        for job, what in [("render-links", "--links"), ("render-png600", "PNG, --height 600")]:
            # The start-up of both: a process that lists the links of 1 KB; a 1 KB PNG
            # would count the picture's making and encoding twice.
            startup = self.seconds("process/render-links/paragraphs/1KB")
            for shape in ["paragraphs", "dense"]:
                whole = self.seconds("process/%s/%s/1MB" % (job, shape))
                inside = self.seconds("in-process/%s/%s/1MB" % (job, shape))
                if whole is None or inside is None or startup is None:
                    continue
                ratio = whole / (inside + startup)
                goal = "-"
                if job == "render-links":
                    goal = self.goal("<=%gx --links process over in-process + start-up"
                                     % PROCESS_WITHIN, ratio, ratio <= PROCESS_WITHIN,
                                     "%s 1MB %s" % (shape, fmt_ratio(ratio)))
                rows.append([what, "%s 1MB" % shape, fmt_time(whole), fmt_time(inside),
                             fmt_time(startup), fmt_ratio(ratio), goal])
        return self.table(header, rows, {6})

    def cold_lines(self, cold):
        if not cold:
            return []
        first = statistics.median(c["first_us"] for c in cold) * 1e-6
        second = statistics.median(c["second_us"] for c in cold) * 1e-6
        warm = self.seconds("sample/ours/warm")
        header = ["input", "paint", "time"]
        rows = [["sample 400x200", "first of a new process (cold)", fmt_time(first)],
                ["sample 400x200", "again, new surface, same process", fmt_time(second)]]
        if warm is not None:
            rows.append(["sample 400x200", "kept surface (warm)", fmt_time(warm)])
        return self.table(header, rows, set())

    def memory_table(self, memory):
        header = ["input", "B/byte with markup", "layout alone", "peak", "above start", "target"]
        rows = []
        for m in memory:
            size = m["markup_bytes"]
            megabytes = int(round(size / MB))
            where = "%s %d MB" % (m["shape"], megabytes)
            layout_only = (m["peak_kb"] - m["before_layout_kb"]) * 1024.0
            per_byte = (layout_only + size) / size
            peak_mb = m["peak_kb"] / 1024.0
            goal = "-"
            if megabytes == 10:
                goal = self.goal("<=%gB per byte of markup at 10 MB" % BYTES_PER_BYTE_AT_MOST,
                                 per_byte, per_byte <= BYTES_PER_BYTE_AT_MOST,
                                 "%s %.2f B" % (where, per_byte))
            elif megabytes == 100:
                goal = self.goal("<=%gMB peak for 100 MB of markup" % HUNDRED_MB_IN_AT_MOST_MB,
                                 peak_mb, peak_mb <= HUNDRED_MB_IN_AT_MOST_MB,
                                 "%s %.0f MB" % (where, peak_mb))
            rows.append([where, "%.2f B" % per_byte, "%.2f B" % (layout_only / size),
                         "%.0f MB" % peak_mb, "%.0f MB" % ((m["peak_kb"] - m["start_kb"]) / 1024.0),
                         goal])
        return self.table(header, rows, {5})

    def sample_table(self):
        t = self.seconds("sample/ours/warm")
        if t is None:
            return []
        return self.table(["input", "stage", "time", "target"],
                          [["sample 400x200", "background+layout+paint", fmt_time(t),
                            self.goal("<1ms sample, kept surface", t, t < SAMPLE_UNDER_S,
                                      fmt_time(t))]], {3})

    def utf8_table(self):
        header = ["input", "stage", "ours utf-8", "ours 1252", "ratio", "target"]
        rows = []
        for shape in ["paragraphs", "one-paragraph"]:
            for stage, label in STAGES:
                utf8 = self.seconds("%s/ours-utf8/%s/1MB" % (stage, shape))
                windows = self.seconds("%s/ours/%s/1MB" % (stage, shape))
                if not utf8 or not windows:
                    continue
                slower = utf8 / windows
                rows.append(["%s 1MB" % shape, label, fmt_time(utf8), fmt_time(windows),
                             "%.2fx the time" % slower,
                             self.goal("<=%gx ASCII in UTF-8 over Windows-1252" % UTF8_WITHIN,
                                       slower, slower <= UTF8_WITHIN,
                                       "%s %s %.2fx" % (shape, label, slower))])
        return self.table(header, rows, {5})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("bench_json", nargs="+", help="tessello-bench's JSON, one per run")
    parser.add_argument("--memory", help="tessello-bench-memory's lines")
    parser.add_argument("--cold", help="tessello-bench-cold's lines")
    parser.add_argument("--load", default="?", help="the load averages while it ran")
    parser.add_argument("--markdown", action="store_true", help="figures only, as Markdown")
    args = parser.parse_args()

    context, results = load_benchmarks(args.bench_json)
    report = Report(context, results, args.markdown)
    model, cores = machine()
    sections = [
        ("Layout and layout+paint, ours against Pango (one layout for the text, and one per "
         "paragraph: \"vs pango\" takes the better), Qt 6 and a greedy wrap of the plain text over "
         "one advance table (the floor); layout+paint draws into reused 400 x 32000 ARGB32 tiles. "
         "The mixed-script text is ours in the UTF-8 code page; height o/p/q is the text's height "
         "in pixels in ours, Pango and Qt.", report.engines_table()),
        ("Painting alone (our layout+paint less our layout) against cairo_show_glyphs of the "
         "same glyphs at the same places:", report.glyphs_table()),
        ("Growth, time for 1 MB over time for 100 KB:", report.growth_table()),
        ("Repaint into a window, background and text, 1 MB laid out:", report.repaint_table()),
        ("The widget's core (TesselloLabel's, no toolkit) holding 1 MB of markup in a scrolled "
         "window, 400 px wide; layouts is how many it made a time:", report.widget_table()),
        ("tessello-render as a whole process (the built binary, started and waited for) against "
         "the same job in a running process plus the process's start-up (--links of the 1 KB "
         "document, whole process):", report.process_table()),
        ("First paint of a new process, fonts not yet cached (a process per run, medians), "
         "against the same paint once fonts are loaded:", report.cold_lines(load_lines(args.cold))),
        ("Peak resident memory of our layout (a process per shape and size; bytes per byte of "
         "markup count the markup once; peak is the process's whole high-water mark):",
         report.memory_table(load_lines(args.memory))),
        ("The demo sample tools/sample.html:", report.sample_table()),
        ("ASCII documents in the UTF-8 code page against Windows-1252:", report.utf8_table()),
    ]
    print("Machine: %s, %s cores; %s; load averages (1, 5, 15 min) %s; one pinned core, "
          "medians of the repetitions" % (model, cores, context.get("date", "?")[:10], args.load))
    print("Fonts: ours \"Arial\" -> %s | Pango %s: %s | Qt %s (%s): %s, %s dpi | 10 pt, 96 dpi, "
          "400 px column"
          % (context.get("ours_font", "?"), context.get("pango_version", "?"),
             context.get("pango_font", "?"), context.get("qt_version", "?"),
             context.get("qt_platform", "?"), context.get("qt_font", "?"),
             context.get("qt_dpi", "?")))
    for title, lines in sections:
        if not lines:
            continue
        print()
        print(title)
        if args.markdown:
            print()  # a Markdown table begins a block of its own
        for line in lines:
            print(line)
    spreads = sorted(((r["cv"], name) for name, r in results.items() if r["cv"] is not None),
                     reverse=True)
    if spreads:
        print()
        print("spread (median absolute deviation over the median) of the repetitions: median %.0f%%, "
              "largest %s"
              % (spreads[len(spreads) // 2][0] * 100,
                 ", ".join("%s %.0f%%" % (name, cv * 100) for cv, name in spreads[:3])))
    if args.markdown:
        return 0
    print()
    print("targets:")
    for target in report.checked:
        misses = report.misses.get(target)
        if not misses:
            print("  met      %s" % target)
        else:
            print("  NOT MET  %s: %s" % (target, "; ".join(misses)))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
