#!/usr/bin/env python3
"""Turns tessello-bench's JSON output and tessello-bench-memory's lines into
one table: per input, time and throughput of ours, Pango, Qt and the floor,
our throughput ratios, the growth from 100 KB to 1 MB, the peak memory, the
demo sample, mixed-script text against Pango and ASCII in the UTF-8 code page
against Windows-1252, and whether each target is met. Standard library only."""

import json
import sys

SHAPES = ["paragraphs", "one-paragraph", "dense"]
SIZES = ["1KB", "10KB", "100KB", "1MB"]
PEERS = ["pango", "qt"]
STAGES = [("layout", "layout"), ("paint", "layout+paint")]
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MB = float(1 << 20)

# The targets we aim for.
LAYOUT_VS = {"qt": 10.0, "pango": 20.0}
PAINT_VS = {"qt": 2.0, "pango": 2.0}
FLOOR_WITHIN = 20.0
GROWTH_AT_MOST = 11.0
MEMORY_AT_MOST_MB = 64.0
BYTES_PER_BYTE_AT_MOST = 4.0  # resident bytes of markup and layout per byte of markup, 10 MB
REPAINT_UNDER_S = 1e-3
SAMPLE_UNDER_S = 1e-3
MIXED_LAYOUT_VS_PANGO = 10.0
UTF8_WITHIN = 1.2  # ASCII in UTF-8 against Windows-1252, time over time


def load_benchmarks(path):
    """name -> {"seconds": median real time per iteration, "cv": spread, counters...}"""
    with open(path) as f:
        data = json.load(f)
    runs, medians, cvs = {}, {}, {}
    for b in data["benchmarks"]:
        seconds = b["real_time"] * UNIT_SECONDS[b["time_unit"]]
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = (seconds, b)
            elif b.get("aggregate_name") == "cv":
                cvs[name] = b["real_time"]  # a fraction, whatever the unit says
        else:
            runs.setdefault(name, []).append((seconds, b))
    results = {}
    for name, samples in runs.items():
        seconds, entry = medians.get(name, sorted(samples, key=lambda s: s[0])[len(samples) // 2])
        results[name] = {"seconds": seconds, "cv": cvs.get(name), "entry": entry}
    return data.get("context", {}), results


def load_memory(path):
    lines = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line:
                lines.append(json.loads(line))
    return lines


def fmt_time(seconds):
    if seconds is None:
        return "-"
    if seconds < 1e-3:
        return "%.1f us" % (seconds * 1e6)
    if seconds < 1.0:
        return "%.2f ms" % (seconds * 1e3)
    return "%.2f s" % seconds


def fmt_rate(rate):
    if rate is None:
        return "-"
    return ("%.0f" % rate) if rate >= 100 else ("%.1f" % rate if rate >= 10 else "%.2f" % rate)


def fmt_ratio(ratio):
    if ratio is None:
        return "-"
    # Two decimals below 100, so that a ratio just short of a target never prints as met.
    if ratio >= 1.0:
        return ("%.1fx" if ratio >= 100 else "%.2fx") % ratio
    return ("1/%.1f" if ratio <= 0.01 else "1/%.2f") % (1.0 / ratio)


class Table:
    def __init__(self, context, results):
        self.context = context
        self.results = results
        self.misses = {}  # target -> list of where it is missed
        self.checked = []

    def seconds(self, stage, engine, shape, size):
        r = self.results.get("%s/%s/%s/%s" % (stage, engine, shape, size))
        return r["seconds"] if r else None

    def height(self, stage, engine, shape, size):
        r = self.results.get("%s/%s/%s/%s" % (stage, engine, shape, size))
        if not r:
            return None
        value = r["entry"].get("height")
        return None if value is None else int(round(value))

    def bytes_of(self, shape, size):
        return int(self.context.get("bytes/%s/%s" % (shape, size), 0))

    def check(self, target, met, where):
        if target not in self.checked:
            self.checked.append(target)
        if not met:
            self.misses.setdefault(target, []).append(where)

    def rows(self):
        header = ["input", "stage", "ours", "MB/s", "pango", "MB/s", "qt", "MB/s", "floor", "MB/s",
                  "ours/pango", "ours/qt", "ours/floor", "height o/p/q px"]
        rows = [header]
        for shape in SHAPES:
            for size in SIZES:
                n = self.bytes_of(shape, size)
                for stage, label in STAGES:
                    t = {e: self.seconds(stage, e, shape, size) for e in ["ours"] + PEERS}
                    t["floor"] = self.seconds("layout", "floor", shape, size) if stage == "layout" else None
                    rate = {e: (n / MB / s if s else None) for e, s in t.items()}
                    ratio = {e: (t[e] / t["ours"] if t[e] and t["ours"] else None)
                             for e in PEERS + ["floor"]}
                    where = "%s %s" % (shape, size)
                    goals = LAYOUT_VS if stage == "layout" else PAINT_VS
                    for peer in PEERS:
                        if ratio[peer] is not None:
                            self.check("%s >= %gx %s" % (label, goals[peer], peer),
                                       ratio[peer] >= goals[peer], "%s: %s" % (where, fmt_ratio(ratio[peer])))
                    if ratio["floor"] is not None:
                        self.check("layout within %gx of the floor" % FLOOR_WITHIN,
                                   1.0 / ratio["floor"] <= FLOOR_WITHIN,
                                   "%s: %s" % (where, fmt_ratio(ratio["floor"])))
                    heights = [self.height(stage, e, shape, size) for e in ["ours"] + PEERS]
                    rows.append([
                        "%s %s" % (shape, size), label,
                        fmt_time(t["ours"]), fmt_rate(rate["ours"]),
                        fmt_time(t["pango"]), fmt_rate(rate["pango"]),
                        fmt_time(t["qt"]), fmt_rate(rate["qt"]),
                        fmt_time(t["floor"]), fmt_rate(rate["floor"]),
                        fmt_ratio(ratio["pango"]), fmt_ratio(ratio["qt"]), fmt_ratio(ratio["floor"]),
                        "/".join("-" if h is None else str(h) for h in heights),
                    ])
        return rows

    def utf8_rows(self):
        """Mixed-script text against Pango, and ASCII in UTF-8 against Windows-1252, at 1 MB."""
        header = ["input", "stage", "ours utf-8", "MB/s", "against", "time", "MB/s", "ratio",
                  "target"]
        rows = [header]
        for stage, label in STAGES:
            ours = self.seconds(stage, "ours-utf8", "mixed-paragraphs", "1MB")
            pango = self.seconds(stage, "pango", "mixed-paragraphs", "1MB")
            n = self.bytes_of("mixed-paragraphs", "1MB")
            ratio = pango / ours if ours and pango else None
            target = "-"
            if stage == "layout" and ratio is not None:
                target = ">= %gx" % MIXED_LAYOUT_VS_PANGO
                self.check("mixed text layout >= %gx pango" % MIXED_LAYOUT_VS_PANGO,
                           ratio >= MIXED_LAYOUT_VS_PANGO, "mixed-paragraphs 1MB: %s" % fmt_ratio(ratio))
            rows.append(["mixed-paragraphs 1MB", label, fmt_time(ours),
                         fmt_rate(n / MB / ours if ours else None), "pango", fmt_time(pango),
                         fmt_rate(n / MB / pango if pango else None), fmt_ratio(ratio), target])
        for shape in SHAPES:
            n = self.bytes_of(shape, "1MB")
            for stage, label in STAGES:
                utf8 = self.seconds(stage, "ours-utf8", shape, "1MB")
                windows = self.seconds(stage, "ours", shape, "1MB")
                if not utf8 or not windows:
                    continue
                slower = utf8 / windows
                self.check("ASCII in UTF-8 within %gx of Windows-1252" % UTF8_WITHIN,
                           slower <= UTF8_WITHIN, "%s 1MB %s: %.2fx" % (shape, label, slower))
                rows.append(["%s 1MB" % shape, label, fmt_time(utf8), fmt_rate(n / MB / utf8),
                             "ours 1252", fmt_time(windows), fmt_rate(n / MB / windows),
                             "%.2fx the time" % slower, "<= %gx" % UTF8_WITHIN])
        return rows

    def growth_lines(self):
        lines = []
        for shape in SHAPES:
            parts = []
            for stage, label in STAGES:
                big = self.seconds(stage, "ours", shape, "1MB")
                small = self.seconds(stage, "ours", shape, "100KB")
                if big and small:
                    growth = big / small
                    self.check("growth 1MB/100KB <= %g" % GROWTH_AT_MOST, growth <= GROWTH_AT_MOST,
                               "%s %s: %.2f" % (shape, label, growth))
                    parts.append("%s %.2f" % (label, growth))
            lines.append("  %-14s %s" % (shape, ", ".join(parts)))
        return lines

    def memory_lines(self, memory):
        lines = []
        for m in memory:
            size = m["markup_bytes"]
            megabytes = int(round(size / MB))
            where = "%s %d MB" % (m["shape"], megabytes)
            growth = (m["peak_kb"] - m["start_kb"]) / 1024.0
            layout_only = (m["peak_kb"] - m["before_layout_kb"]) * 1024.0
            # The markup is held by the caller throughout; it counts once.
            per_byte = (layout_only + size) / size
            if megabytes == 1:
                self.check("peak memory of the 1 MB layout <= %g MB above start" % MEMORY_AT_MOST_MB,
                           growth <= MEMORY_AT_MOST_MB, "%s: %.1f MB" % (m["shape"], growth))
            if megabytes >= 10:
                self.check("markup and its layout <= %g B per byte of markup at 10 MB and more"
                           % BYTES_PER_BYTE_AT_MOST, per_byte <= BYTES_PER_BYTE_AT_MOST,
                           "%s: %.2f B" % (where, per_byte))
            lines.append(
                "  %-20s %.2f B per byte with the markup (%.2f B the layout alone); peak %.1f MB "
                "above the process's start%s; %d placed runs, %d px tall"
                % (where, per_byte, layout_only / size, growth,
                   "" if m.get("peak_reset") else ", peak not resettable: an upper bound",
                   m["runs"], m["height"]))
        return lines

    def repaint_lines(self):
        lines = []
        for name, what in [("viewport/ours/400x600/1MB", "a 400 x 600 view into the middle of 1 MB"),
                           ("hover/ours/one-link/1MB", "one hovered link there, what it invalidated")]:
            r = self.results.get(name)
            if not r:
                continue
            self.check("repaint < 1 ms, whatever the text's length", r["seconds"] < REPAINT_UNDER_S,
                       "%s: %s" % (name, fmt_time(r["seconds"])))
            lines.append("  %-10s %s" % (fmt_time(r["seconds"]), what))
        return lines

    def sample_lines(self):
        lines = []
        for kind, what in [("warm", "one surface kept, fonts realised"),
                           ("cold", "new surface, fonts matched each time")]:
            r = self.results.get("sample/ours/" + kind)
            if not r:
                continue
            if kind == "warm":
                self.check("sample layout+paint < 1 ms", r["seconds"] < SAMPLE_UNDER_S,
                           "%s: %s" % (kind, fmt_time(r["seconds"])))
            lines.append("  %-5s %-10s (%s)" % (kind, fmt_time(r["seconds"]), what))
        return lines


def render(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    out = []
    for k, row in enumerate(rows):
        cells = [row[i].ljust(widths[i]) if i < 2 else row[i].rjust(widths[i]) for i in range(len(row))]
        out.append("  ".join(cells).rstrip())
        if k == 0:
            out.append("  ".join("-" * w for w in widths))
    return out


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: report.py BENCH.json [MEMORY.jsonl]\n")
        return 2
    context, results = load_benchmarks(argv[1])
    memory = load_memory(argv[2]) if len(argv) > 2 else []
    table = Table(context, results)
    rows = table.rows()
    utf8 = table.utf8_rows()
    growth = table.growth_lines()
    mem = table.memory_lines(memory)
    sample = table.sample_lines()
    repaint = table.repaint_lines()

    print("Tessello layout and paint against Pango and Qt: Liberation Sans 10 pt, 96 dpi, 400 px column")
    print("ours: \"Arial\" matched %s | Pango %s: %s | Qt %s (%s platform): %s, logical dpi %s"
          % (context.get("ours_font", "?"), context.get("pango_version", "?"),
             context.get("pango_font", "?"), context.get("qt_version", "?"),
             context.get("qt_platform", "?"), context.get("qt_font", "?"), context.get("qt_dpi", "?")))
    print("host %s, %s CPUs at %s MHz, run on one core; time = median real time per iteration"
          % (context.get("host_name", "?"), context.get("num_cpus", "?"),
             context.get("mhz_per_cpu", "?")))
    print("MB/s = bytes of our markup for the document / time (MB = 2^20 bytes): every engine gets the")
    print("same document, so a throughput ratio is a time ratio. The floor is a greedy wrap of the plain")
    print("text over one advance table; layout+paint draws into reused 400 x 32000 ARGB32 tiles.")
    print()
    for line in render(rows):
        print(line)
    print()
    if len(utf8) > 1:
        print("UTF-8 code page: mixed-script text (a third ideographs, a third Cyrillic and Greek, a third")
        print("Latin with accents) against Pango, and the ASCII documents against ours in Windows-1252:")
        for line in render(utf8):
            print(line)
        print()
    print("growth of ours, time for 1 MB / time for 100 KB (target <= %g):" % GROWTH_AT_MOST)
    for line in growth:
        print(line)
    if mem:
        print("peak resident memory of our layout (targets: <= %g MB above start at 1 MB, <= %g B per"
              % (MEMORY_AT_MOST_MB, BYTES_PER_BYTE_AT_MOST))
        print("byte of markup with the markup itself from 10 MB on):")
        for line in mem:
            print(line)
    if repaint:
        print("repaint into a window, background and text (target < 1 ms):")
        for line in repaint:
            print(line)
    if sample:
        print("demo sample tools/sample.html, background + layout + paint at 400 x 200 (target < 1 ms):")
        for line in sample:
            print(line)
    spreads = sorted(((r["cv"], name) for name, r in results.items() if r["cv"] is not None),
                     reverse=True)
    if spreads:
        middle = spreads[len(spreads) // 2][0]
        print("spread (coefficient of variation) over repetitions: median %.0f%%, largest %s"
              % (middle * 100, ", ".join("%s %.0f%%" % (name, cv * 100) for cv, name in spreads[:3])))
    print()
    print("targets:")
    for target in table.checked:
        misses = table.misses.get(target)
        if not misses:
            print("  met      %s" % target)
        else:
            print("  NOT MET  %s: %s" % (target, "; ".join(misses)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
