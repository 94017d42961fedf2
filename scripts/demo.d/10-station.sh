#!/usr/bin/env bash
# The station directory: configuration hive, radiosonde kinds, archive, and
# orlend started there. Without a display it runs offscreen, saves a picture of
# the station window and ends by itself.
set -euo pipefail
station="$DEMO/station"
mkdir -p "$station/winreg" "$station/tmp" "$station/line" "$DEMO/archive"
sed "s|@DEMO@|$DEMO|g" "$ROOT/scripts/demo-station.reg.in" | sed 's/$/\r/' >"$station/winreg/HKEY_LOCAL_MACHINE.reg"
iconv -f UTF-8 -t CP1251 "$ROOT/scripts/demo-sondes.ini" | sed 's/$/\r/' >"$station/sondes.ini"
export WINREG_DIR="$station/winreg"
# Sonde kinds name their radar server by program name.
export PATH="$BIN:$PATH"

# The radar complex behind the configured lines, so the panel's modes work.
"$BIN/radar-complex-sim" --link "$station/line" --flight midlatitude --launch-after 900 \
  --trace "$station/line-trace.txt" >"$station/radar-complex-sim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "$station/line/data" ] && break; sleep 0.05; done

cd "$station"
if [ -n "${AERO_HEADLESS:-}" ]; then
  "$BIN/orlend" --unattended --screenshot "$DEMO/station-window.png" --quit-after 4
  echo "station window saved to $DEMO/station-window.png"
else
  "$BIN/orlend"
fi
echo "work log: $station/orlend_log.txt"
tail -n 5 "$station/orlend_log.txt" | iconv -f CP1251 -t UTF-8
