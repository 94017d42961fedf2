#!/usr/bin/env bash
# The archive viewer on the demo flight from $DEMO/archive: the window when a
# display is present, otherwise a picture of every shown tab in $DEMO/viewer/.
set -euo pipefail
: "${BIN:?}" "${DEMO:?}"

flight=""
if [ -d "$DEMO/archive-training" ] || [ -d "$DEMO/archive" ]; then
  # The processor's table shows every tab; the station's records alone show
  # telemetry, coordinates, trajectory and ascent rate.
  flight=$(find "$DEMO/archive-training" "$DEMO/archive" -type f -iname '*.tae3' 2>/dev/null | sort | tail -n 1 || true)
  if [ -z "$flight" ]; then
    flight=$(find "$DEMO/archive-training" "$DEMO/archive" -type f -iname '*.crd' 2>/dev/null | sort | tail -n 1 || true)
  fi
fi
if [ -z "$flight" ]; then
  echo "viewer: no flight under $DEMO/archive, nothing to show"
  exit 0
fi

if [ -n "${AERO_HEADLESS:-}" ]; then
  rm -rf "$DEMO/viewer"
  "$BIN/flightarchive" --screenshots "$DEMO/viewer" "$flight" >/dev/null
  echo "viewer: $(find "$DEMO/viewer" -name '*.png' | wc -l) screenshots of $flight in $DEMO/viewer/"
else
  echo "viewer: showing $flight; close the window to go on"
  "$BIN/flightarchive" "$flight"
fi
