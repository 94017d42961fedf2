#!/usr/bin/env bash
# A noise-free simulated flight through the processor's batch mode: the KN-4's
# 850, 700 and 500 hPa levels must land on the flight model's truth (10 m,
# 0.5 °C), as read back by the demo's truth table.
set -euo pipefail
bin=$1 root=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export WINREG_DIR="$dir/winreg"
"$bin/flight-sim" --out "$dir" --base f --launch "2026-07-15 21:00" --atmosphere midlatitude \
  --station-index 27612 --lat 56 --lon -38 --alt 187 --truth "$dir/truth.csv" >/dev/null
"$bin/ZufProcessor" --batch "$dir/f" KN4TelegrammAB >"$dir/kn4.txt"
"$root/scripts/truth-table" "$dir/kn4.txt" "$dir/truth.csv" --check 850,700,500 --height 10 --temperature 0.5
