#!/usr/bin/env bash
# The processor's windows on the demo flight: KN-4 parts A and B through the
# significant points, the edit step and the send step. Needs a display; the
# batch step after this one prints the telegrams either way.
set -euo pipefail
: "${BIN:?}" "${DEMO:?}"
if [ -n "${AERO_HEADLESS:-}" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the processor's windows are skipped (the batch step prints the telegrams)."
  exit 0
fi
export WINREG_DIR="$DEMO/station/winreg"
mkdir -p "$WINREG_DIR"
base=$(cat "$DEMO/last-flight")
echo "ZufProcessor on $base, KN-4 parts A and B: close the window to go on."
# Its log (zufLog.log) goes next to the demo's other output.
(cd "$DEMO" && "$BIN/ZufProcessor" "$base" KN4TelegrammAB)
