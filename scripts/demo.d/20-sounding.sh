#!/usr/bin/env bash
# The whole sounding on the built-in simulators: orlend in training mode, run
# by the demo's operator script (power-on, check-up, preparation, "Автопуск",
# both telegram questions answered Yes, end of flight after the burst). The
# flight goes to the training archive, $DEMO/archive-training. With a display
# the station window is shown; without one it runs offscreen and pictures of
# the station window go to $DEMO/station/.
set -euo pipefail
: "${BIN:?}" "${DEMO:?}" "${ROOT:?}"
station="$DEMO/station"
speed=${DEMO_SPEED:-20}
burst=${DEMO_BURST:-32000}
export WINREG_DIR="$station/winreg"
export PATH="$BIN:$PATH"

# The truth of the simulated sounding: the flight model's atmosphere at the
# station, for the ground values the operator enters and the truth table.
"$BIN/flight-sim" --out "$DEMO/truth" --base truth --atmosphere midlatitude --alt 187 --burst "$burst" \
  --truth "$DEMO/truth.csv" >/dev/null
ground=$(sed -n 2p "$DEMO/truth.csv")
t=$(echo "$ground" | cut -d, -f4) u=$(echo "$ground" | cut -d, -f5) p=$(echo "$ground" | cut -d, -f3)
end_km=$(awk -v b="$burst" 'BEGIN { printf "%.1f", (b - 187) / 1000 - 0.3 }')
sed -e "s|@GROUND_T@|$(printf '%.1f' "$t")|" -e "s|@GROUND_U@|$(printf '%.0f' "$u")|" \
  -e "s|@GROUND_P@|$(printf '%.1f' "$p")|" -e "s|@END_KM@|$end_km|" -e "s|@OUT@|$station|" \
  "$ROOT/scripts/demo-sounding.script" >"$station/sounding.script"

rm -rf "$DEMO/archive-training" "$station/tmp-training"
md5_before=$(md5sum <"$WINREG_DIR/HKEY_LOCAL_MACHINE.reg")
cd "$station"
start=$(date +%s)
"$BIN/orlend" --simulate --speed "$speed" --burst-height "$burst" --operator-script sounding.script \
  2> >(tee "$station/operator.txt" >&2)
echo "sounding: $(($(date +%s) - start)) s of wall time at $speed times speed"
[ "$md5_before" = "$(md5sum <"$WINREG_DIR/HKEY_LOCAL_MACHINE.reg")" ] &&
  echo "registry file unchanged by the training run"

crd=$(find "$DEMO/archive-training" -name '*.crd' | sort | tail -n 1)
base=${crd%.crd}
echo "$base" >"$DEMO/last-flight"
echo "flight recorded by the station: $base.{crd,info,tu,prot}"
echo "made during the flight by the hand-off (in $station/tmp-training):"
ls -l "$station/tmp-training/" | grep -E '\.(GLAYER|KN4|SPoints)$' || echo "  (none)"
ls "$station"/station-*.png 2>/dev/null | sed 's/^/picture: /' || true
