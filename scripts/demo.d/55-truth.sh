#!/usr/bin/env bash
# The KN-4's standard levels from the station's own flight against the
# simulator's truth: height, temperature, dew-point depression and wind.
set -euo pipefail
: "${ROOT:?}" "${DEMO:?}"
"$ROOT/scripts/truth-table" "$DEMO/kn4.txt" "$DEMO/truth.csv" | tee "$DEMO/truth-table.txt"
echo "truth table: $DEMO/truth-table.txt"
