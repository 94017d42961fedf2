#!/usr/bin/env python3
"""A training sounding with and without two busy loops beside the station.

usage: sounding_under_load.py BIN ROOT [--speed N] [--burst M] [--out DIR] [--only quiet|loaded]

Each run is `orlend --simulate` under `nice 10`, as an operator's desktop runs
it, flying the e2e test's operator script to below the first telegram
question. The loaded run has two busy loops at normal priority beside it, one
for each core of the machine this was written for. Both runs must keep their
coordinate rows: the loaded run may repeat the previous row's range no more
often than the quiet one, and in both the ascent rate between the recorded
rows stays within 0.3 m/s of the flight model's truth over every minute of the
flight. The figures of both runs are printed and, with --out, saved.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The shared helpers are imported from the source tree, which stays clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import scripted_sounding as e2e  # noqa: E402  (the station directory and the process helpers)

ASCENT_RATE_TOLERANCE = 0.3
BUSY_LOOPS = 2
NICE = 10
# The effective earth radius the processor computes heights with, km.
EFFECTIVE_EARTH_RADIUS_KM = 6371.0 * 8.0 / 7.0


def height_m(range_m, elevation_rad):
    """The processor's height of a sonde above the radar."""
    f = range_m / 1000.0
    g = EFFECTIVE_EARTH_RADIUS_KM
    return 1000.0 * (math.sqrt(f * f + g * g + 2.0 * f * g * math.sin(elevation_rad)) - g)


def crd_rows(path):
    rows = []
    for line in e2e.read_cp1251(path).splitlines():
        fields = line.split("\t")
        if len(fields) >= 4:
            rows.append((int(fields[0]), float(fields[1]), float(fields[3])))
    return rows


def repeated_ranges(rows):
    """Rows whose slant range is the previous row's: a tick that got no new fix."""
    return sum(1 for a, b in zip(rows, rows[1:]) if a[1] == b[1])


def interpolate(points, t):
    """Linear interpolation in (time, value) points sorted by time."""
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        if t0 <= t <= t1:
            return v0 if t1 == t0 else v0 + (v1 - v0) * (t - t0) / (t1 - t0)
    return None


def minute_rates(points, start, end):
    """The mean ascent rate of every whole minute from start to end."""
    rates = []
    t = start
    while t + 60 <= end:
        a, b = interpolate(points, t), interpolate(points, t + 60)
        if a is not None and b is not None:
            rates.append((t, (b - a) / 60.0))
        t += 60
    return rates


def truth_heights(truth_rows, station_height):
    return [(float(r["time_s"]), float(r["height_m"]) - station_height) for r in truth_rows]


def busy_loops(count):
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def fly(args, top, name, loaded):
    """One sounding; returns its figures or None when the station failed."""
    station = e2e.station_dir(args.root, os.path.join(top, name))
    truth_csv, rows = e2e.truth(args.bin, os.path.join(top, name), args.burst)
    ground = rows[0]
    end_m = args.burst - 300
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "load-sounding.script"),
              encoding="utf-8") as f:
        script = f.read()
    for key, value in {"@GROUND_T@": "%.1f" % float(ground["temperature_C"]),
                       "@GROUND_U@": "%.0f" % float(ground["humidity_pct"]),
                       "@GROUND_P@": "%.1f" % float(ground["pressure_hPa"]),
                       "@END_KM@": "%.1f" % ((end_m - 187) / 1000)}.items():
        script = script.replace(key, value)
    script_path = os.path.join(top, name, "sounding.script")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)

    loops = busy_loops(BUSY_LOOPS) if loaded else []
    started = time.monotonic()
    try:
        run = subprocess.Popen(["nice", "-n", str(NICE), os.path.join(args.bin, "orlend"), "--simulate", "--speed",
                                str(args.speed), "--burst-height", str(args.burst), "--operator-script",
                                script_path], cwd=station, env=e2e.environment(args.bin, station),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            _, err = run.communicate(timeout=args.ceiling)
        except subprocess.TimeoutExpired:
            run.kill()
            _, err = run.communicate()
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
    wall = time.monotonic() - started
    if not e2e.check(run.returncode == 0, "%s: orlend ran the script to its end (exit %s)" % (name, run.returncode)):
        print(err.decode("utf-8", "replace")[-3000:])
        return None
    flights = e2e.flight_files(os.path.join(station, "archive-training"))
    if not e2e.check(len(flights) == 1, "%s: one flight in the training archive (%d)" % (name, len(flights))):
        return None
    base = next(iter(flights))
    if args.out:
        shutil.copy(base + ".crd", os.path.join(args.out, name + ".crd"))
    recorded = crd_rows(base + ".crd")
    # The first row is the moment of release, repeated by the first sample.
    flying = recorded[1:]
    points = [(t, height_m(r, e)) for t, r, e in flying]
    end = points[-1][0] if points else 0
    truth = minute_rates(truth_heights(rows, 187), 0, end)
    station_rates = dict(minute_rates(points, 0, end))
    errors = [(t, station_rates[t] - rate, rate) for t, rate in truth if t in station_rates]
    worst = max(errors, key=lambda e: abs(e[1]), default=(0, math.nan, math.nan))
    return {"name": name, "wall": wall, "rows": len(flying), "repeated": repeated_ranges(flying),
            "minutes": len(errors), "worst": worst, "errors": errors}


def report(figures):
    line = ("%(name)s: %(rows)d rows, %(repeated)d repeat the previous range; %(minutes)d minutes, "
            "worst ascent-rate error %(err)+.2f m/s in the minute from %(at)d s (truth %(truth).2f m/s); "
            "%(wall).0f s of wall time" % dict(figures, err=figures["worst"][1], at=figures["worst"][0],
                                               truth=figures["worst"][2]))
    print(line, flush=True)
    return line


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin")
    p.add_argument("root")
    p.add_argument("--speed", type=float, default=20)
    p.add_argument("--burst", type=float, default=3500)
    p.add_argument("--out", default=None)
    p.add_argument("--ceiling", type=float, default=600, help="wall seconds one sounding may take")
    p.add_argument("--only", choices=("quiet", "loaded"), help="fly one of the two (to time it alone)")
    p.add_argument("--keep", action="store_true", help="keep the station directories after a pass")
    args = p.parse_args()
    args.bin, args.root = os.path.abspath(args.bin), os.path.abspath(args.root)
    if args.out:
        args.out = os.path.abspath(args.out)
        os.makedirs(args.out, exist_ok=True)
    top = tempfile.mkdtemp(prefix="load-sounding-")
    lines = []
    try:
        runs = [(name, name == "loaded") for name in ("quiet", "loaded") if args.only in (None, name)]
        figures = {}
        for name, loaded in runs:
            f = fly(args, top, name, loaded)
            if f is None:
                continue
            figures[name] = f
            lines.append(report(f))
            e2e.check(f["minutes"] >= 5, "%s: at least five whole minutes of flight (%d)" % (name, f["minutes"]))
            bad = [(t, err) for t, err, _ in f["errors"] if not abs(err) <= ASCENT_RATE_TOLERANCE]
            e2e.check(not bad, "%s: ascent rate within %.1f m/s of the truth in every minute%s" %
                      (name, ASCENT_RATE_TOLERANCE,
                       "" if not bad else " (off: %s)" % ", ".join("%d s %+.2f" % b for b in bad)))
        if "quiet" in figures and "loaded" in figures:
            e2e.check(figures["loaded"]["repeated"] <= figures["quiet"]["repeated"],
                      "under load no more repeated ranges (%d) than without (%d)" %
                      (figures["loaded"]["repeated"], figures["quiet"]["repeated"]))
        if args.out:
            with open(os.path.join(args.out, "figures.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
    finally:
        if e2e.FAILURES or args.keep:
            print("kept", top)
        else:
            shutil.rmtree(top, ignore_errors=True)
    return 1 if e2e.FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
