#!/usr/bin/env python3
"""A whole sounding in training mode, run by the scripted operator.

usage: scripted_sounding.py BIN ROOT [--speed N] [--burst M] [--out DIR]

orlend --simulate starts its own simulators; the operator script switches the
complex on, checks it, prepares the sonde, lets the balloon go with
"Автопуск", answers the telegram questions Yes and ends the flight after the
burst. Then the test checks what a station must show: the flight files with
one name, rising times and no gap longer than two ticks, angles that follow
the sonde from the first minute, each question asked once when the flight
passes its height and never below it, the processor's archives made during
the flight and kept next to it, the KN-4's standard levels on the
simulator's truth, the registry untouched, the real archive untouched and no
simulator left behind. A second run is killed with SIGKILL: its simulators
must end with it.

A burst below 20 km gives the short sounding of the default suite: the same
checks, with the KN-4 (A,B) question expected zero times and the KN-4 checked
at the standard levels the flight passed by 1.5 km.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The station default: a row every 10 s of station time.
PROTOCOL_DELAY_MS = 10000
# The station's own smoothing of range and angles trails the sonde by a few
# seconds, as on hardware; the KN-4's temperatures must still be this close.
TEMPERATURE_TOLERANCE = 0.5
# The heights above the station at which the station offers each telegram.
GROUND_LAYER_KM = 5
KN4_AB_KM = 20
# The KN-4 levels checked against the truth, each where the flight climbed at
# least this far above it: near the flight's end the processor has no data
# above the level to interpolate with.
CHECKED_LEVELS_HPA = (850, 700, 500)
LEVEL_MARGIN_M = 1500
FAILURES = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        FAILURES.append(what)
    return ok


def station_dir(root, top):
    """A station directory: configuration hive, sonde kinds, real archive."""
    station = os.path.join(top, "station")
    for d in ("winreg", "tmp", "archive"):
        os.makedirs(os.path.join(station, d), exist_ok=True)
    # The real archive holds a flight of its own that training must not touch.
    with open(os.path.join(station, "archive", "real-flight.crd"), "w") as f:
        f.write("0\t100\t0.1\t0.2\n")
    with open(os.path.join(root, "scripts", "demo-station.reg.in"), encoding="utf-8") as f:
        reg = f.read().replace("@DEMO@/archive", station + "/archive").replace("@DEMO@/station", station)
    reg = reg.replace('"AeroProcessorName"="ZufProcessor"', '"AeroProcessorName"="ZufProcessorAcceptAll"')
    reg = re.sub(r'"ProtocolDelay"=dword:[0-9a-f]+', '"ProtocolDelay"=dword:%08x' % PROTOCOL_DELAY_MS, reg)
    with open(os.path.join(station, "winreg", "HKEY_LOCAL_MACHINE.reg"), "wb") as f:
        f.write(reg.replace("\n", "\r\n").encode("utf-8"))
    with open(os.path.join(root, "scripts", "demo-sondes.ini"), encoding="utf-8") as f:
        ini = f.read()
    with open(os.path.join(station, "sondes.ini"), "wb") as f:
        f.write(ini.replace("\n", "\r\n").encode("cp1251"))
    return station


def truth(bin_dir, top, burst):
    """The flight model's truth for the station's atmosphere and height."""
    out = os.path.join(top, "truth")
    subprocess.run([os.path.join(bin_dir, "flight-sim"), "--out", out, "--base", "t", "--atmosphere",
                    "midlatitude", "--alt", "187", "--burst", str(burst), "--truth",
                    os.path.join(top, "truth.csv")], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(top, "truth.csv")) as f:
        header = f.readline().strip().split(",")
        rows = [dict(zip(header, line.strip().split(","))) for line in f if line.strip()]
    return os.path.join(top, "truth.csv"), rows


def checked_levels(rows, top_m):
    """The standard levels the flight passed by the margin, from the truth."""
    levels = []
    for level in CHECKED_LEVELS_HPA:
        height = next((float(r["height_m"]) for r in rows if float(r["pressure_hPa"]) <= level), None)
        if height is not None and height + LEVEL_MARGIN_M <= top_m:
            levels.append(level)
    return levels


def environment(bin_dir, station):
    env = dict(os.environ)
    env["WINREG_DIR"] = os.path.join(station, "winreg")
    env["QT_QPA_PLATFORM"] = "offscreen"
    # The station names its processor by program name.
    env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
    return env


def children_of(pid):
    """Processes started to follow pid (the simulators' parent watch)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if b"--exit-with-parent" in words and str(pid).encode() in words:
            found.append(int(entry))
    return found


def alive(pids):
    return [p for p in pids if os.path.exists("/proc/%d" % p) and not zombie(p)]


def zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def flight_files(archive):
    found = {}
    for d, _, files in os.walk(archive):
        for name in files:
            stem, ext = os.path.splitext(name)
            if re.fullmatch(r"\d{8}-\d{4}", stem):
                found.setdefault(os.path.join(d, stem), set()).add(ext)
    return {stem: exts for stem, exts in found.items() if ".crd" in exts}


def read_cp1251(path):
    with open(path, "rb") as f:
        return f.read().decode("cp1251", "replace")


def questions_expected(burst, station_height=187):
    """Which telegram questions a flight to this burst height must bring."""
    # The flight ends 0.3 km under the burst; a question whose height lies
    # within 0.5 km of that end would make the test depend on timing.
    top_km = (burst - station_height) / 1000 - 0.3
    for km in (GROUND_LAYER_KM, KN4_AB_KM):
        if abs(top_km - km) < 0.5:
            sys.exit("burst %.0f m ends the flight too close to the %d km question" % (burst, km))
    return top_km > GROUND_LAYER_KM, top_km > KN4_AB_KM


def sounding(args, top):
    station = station_dir(args.root, top)
    ground_layer, kn4 = questions_expected(args.burst)
    if not ground_layer:
        sys.exit("the flight must pass the ground-layer question at %d km" % GROUND_LAYER_KM)
    truth_csv, truth_rows = truth(args.bin, top, args.burst)
    ground = truth_rows[0]
    end_m = args.burst - 300
    levels = checked_levels(truth_rows, end_m)
    if not levels:
        sys.exit("the flight ends below every checked KN-4 level")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "short-sounding.script"),
              encoding="utf-8") as f:
        script = f.read()
    values = {"@GROUND_T@": "%.1f" % float(ground["temperature_C"]),
              "@GROUND_U@": "%.0f" % float(ground["humidity_pct"]),
              "@GROUND_P@": "%.1f" % float(ground["pressure_hPa"]),
              "@END_KM@": "%.1f" % ((end_m - 187) / 1000), "@OUT@": args.out,
              "@KN4@": "" if kn4 else "# "}
    for key, value in values.items():
        script = script.replace(key, value)
    script_path = os.path.join(top, "sounding.script")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)

    hive = os.path.join(station, "winreg", "HKEY_LOCAL_MACHINE.reg")
    with open(hive, "rb") as f:
        hive_before = f.read()
    started = time.monotonic()
    run = subprocess.Popen([os.path.join(args.bin, "orlend"), "--simulate", "--speed", str(args.speed),
                            "--burst-height", str(args.burst), "--operator-script", script_path],
                           cwd=station, env=environment(args.bin, station), stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
    simulators = wait_for(lambda: children_of(run.pid), 30) and children_of(run.pid)
    try:
        _, err = run.communicate(timeout=args.ceiling)
    except subprocess.TimeoutExpired:
        run.kill()
        _, err = run.communicate()
    err = err.decode("utf-8", "replace")
    with open(os.path.join(args.out, "orlend-stderr.txt"), "w") as f:
        f.write(err)
    print("sounding took %.0f s of wall time at speed %s" % (time.monotonic() - started, args.speed))
    if not check(run.returncode == 0, "orlend ran the script to its end (exit %s)" % run.returncode):
        print(err[-3000:])
        return
    check(bool(simulators), "the training run started its simulators")
    check(not alive(simulators or []), "no simulator runs after the station's exit")
    with open(hive, "rb") as f:
        check(f.read() == hive_before, "the registry file is byte-identical after the training run")
    check(sorted(os.listdir(os.path.join(station, "archive"))) == ["real-flight.crd"],
          "the real archive is untouched")

    flights = flight_files(os.path.join(station, "archive-training"))
    if not check(len(flights) == 1, "one flight in the training archive (%d)" % len(flights)):
        return
    base, exts = next(iter(flights.items()))
    check({".crd", ".info", ".tu", ".prot"} <= exts, "flight files %s" % sorted(exts))
    rows = [line.split("\t") for line in read_cp1251(base + ".crd").splitlines() if line]
    times = [int(r[0]) for r in rows]
    gaps = [b - a for a, b in zip(times, times[1:])]
    tick = PROTOCOL_DELAY_MS // 1000
    check(len(times) > 100, "%d coordinate rows" % len(times))
    # The first row is the moment of release, repeated by the first sample.
    check(all(g > 0 for g in gaps[1:]), "the times of the coordinate rows increase")
    check(max(gaps, default=0) <= 2 * tick, "no gap longer than two ticks (longest %d s)" % max(gaps, default=0))
    # Nobody pressed "Дистанц.": the station tracks from the release.
    first_minute = {(r[2], r[3]) for r in rows if len(r) > 3 and int(r[0]) <= 60}
    check(len(first_minute) > 2, "the angles change in the first minute of the flight")
    tu = [line for line in read_cp1251(base + ".tu").splitlines() if line]
    check(len(tu) == len(rows), "a telemetry row for each coordinate row")

    questions = re.findall(r'operator script: question "Выдача телеграммы": Есть данные для телеграммы (.*)', err)
    check(questions.count('"Приземный слой".') == 1, "the ground-layer question came once")
    check(questions.count("КН-4 (A,B).") == int(kn4),
          "the KN-4 (A,B) question came %s" % ("once" if kn4 else "not at all below %d km" % KN4_AB_KM))
    scratch = os.path.join(os.path.join(station, "tmp-training"), os.path.basename(base))
    for ext, expected in ((".GLAYER", True), (".KN4", kn4)):
        if expected:
            check(wait_for(lambda: os.path.exists(scratch + ext), 30),
                  "the processor archived %s during the flight" % ext)
            check(os.path.exists(base + ext), "%s is kept next to the flight" % ext)
        else:
            check(not os.path.exists(scratch + ext), "no %s archived below its question's height" % ext)

    # The full KN-4 from the archived flight against the simulator's truth.
    env = environment(args.bin, station)
    kn4 = subprocess.run([os.path.join(args.bin, "ZufProcessor"), "--batch", base, "KN4Telegramm"], env=env,
                         capture_output=True)
    with open(os.path.join(args.out, "kn4.txt"), "wb") as f:
        f.write(kn4.stdout)
    check(kn4.returncode == 0, "the processor made the KN-4 from the recorded flight")
    table = subprocess.run([os.path.join(args.root, "scripts", "truth-table"), os.path.join(args.out, "kn4.txt"),
                            truth_csv, "--check", ",".join(map(str, levels)), "--height", "10", "--temperature",
                            str(TEMPERATURE_TOLERANCE)],
                           capture_output=True, text=True)
    print(table.stdout + table.stderr)
    check(table.returncode == 0,
          "KN-4 %s hPa within 10 m and %.1f °C of the truth" % ("/".join(map(str, levels)), TEMPERATURE_TOLERANCE))


def killed_station(args, top):
    station = station_dir(args.root, os.path.join(top, "killed"))
    run = subprocess.Popen([os.path.join(args.bin, "orlend"), "--simulate", "--unattended"], cwd=station,
                           env=environment(args.bin, station), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    simulators = wait_for(lambda: children_of(run.pid), 30) and children_of(run.pid)
    check(bool(simulators), "a training station's simulator is in the process table")
    run.send_signal(signal.SIGKILL)
    run.wait()
    check(wait_for(lambda: not alive(simulators or []), 20), "kill -9 of the station leaves no simulator")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin")
    p.add_argument("root")
    p.add_argument("--speed", type=float, default=20)
    p.add_argument("--burst", type=float, default=21000)
    p.add_argument("--out", default=None)
    p.add_argument("--ceiling", type=float, default=900, help="wall seconds the sounding may take")
    p.add_argument("--keep", action="store_true", help="keep the station directories after a pass")
    args = p.parse_args()
    args.bin, args.root = os.path.abspath(args.bin), os.path.abspath(args.root)
    top = tempfile.mkdtemp(prefix="e2e-sounding-")
    args.out = os.path.abspath(args.out or os.path.join(top, "out"))
    os.makedirs(args.out, exist_ok=True)
    try:
        killed_station(args, top)
        sounding(args, top)
    finally:
        if FAILURES or args.keep:
            print("kept", top)
        else:
            shutil.rmtree(top, ignore_errors=True)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
