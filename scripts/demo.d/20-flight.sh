#!/usr/bin/env bash
# A simulated mid-latitude summer sounding, recorded as the station records it,
# in the archive's month directory: $DEMO/archive/<YYYY>/<EnglishMonth>/.
# Night launch, so the processor's radiation correction leaves the truth alone.
set -euo pipefail
: "${BIN:?}" "${DEMO:?}"

launch="2026-07-15 21:00" # UTC
# The station names its month directory and files in local time.
year=$(LC_ALL=C date -d "$launch UTC" +%Y)
month=$(LC_ALL=C date -d "$launch UTC" +%B)
base=$(LC_ALL=C date -d "$launch UTC" +%Y%m%d-%H%M)
dir="$DEMO/archive/$year/$month"

"$BIN/flight-sim" --out "$dir" --launch "$launch" --atmosphere midlatitude \
  --station-index 27612 --lat 56 --lon -38 --alt 187 --cloud 2//// \
  --noise --seed 2026 --second-channel --truth "$DEMO/$base.truth.csv"

# Later steps (processor, viewer) take the flight from here.
echo "$dir/$base" >"$DEMO/last-flight"
echo "flight record: $dir/$base.{crd,info,tu,tu2}; truth: $DEMO/$base.truth.csv"
