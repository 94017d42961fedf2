#!/usr/bin/env bash
# CPU load of the parameter screen on a tracking station, from /proc.
#
#   bench/cpu_usage.sh [SECONDS] [LOOP_DELAY_MS] [TAB]
#
# Starts radar-complex-sim with a mid-latitude sounding at real speed, then
# parameter-screen-load (the serial link, the acquisition loop and the shown
# parameter screen, offscreen unless a display is set), and prints the
# process's average use of one core over the run, warm-up left out.
set -euo pipefail
seconds=${1:-60}
delay=${2:-500}
tab=${3:-0}
bin=${AERO_BIN_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build/default/bin}
work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin/radar-complex-sim" --link "$work" --baud 115200 --flight midlatitude --speed 1 --antenna 0,0 \
  >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 100); do [[ -e "$work/data" && -e "$work/selector" ]] && break; sleep 0.1; done

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then export QT_QPA_PLATFORM=offscreen; fi
"$bin/parameter-screen-load" "$work/data" "$work/selector" "$((seconds + 5))" "$delay" "$tab" >"$work/load.log" &
load=$!

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$load/stat"; }
sleep 5 # start-up and the first cycles
c0=$(cpu); t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu); t1=$(date +%s.%N)
wait "$load"
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v d="$delay" -v tab="$tab" \
  'BEGIN { printf "parameter screen, LoopDelay %d ms, tab %d: %.2f %% of one core over %.0f s\n", d, tab, 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
cat "$work/load.log"
