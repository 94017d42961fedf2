#!/usr/bin/env bash
# The station directory: configuration hive, radiosonde kinds, archive and
# scratch directories. Without a display the station names the processor's
# headless stand-in, so the telegrams of the hand-off are made and archived
# without a window waiting; with one the processor's windows open as usual.
set -euo pipefail
: "${ROOT:?}" "${DEMO:?}"
station="$DEMO/station"
mkdir -p "$station/winreg" "$station/tmp" "$DEMO/archive"
processor=ZufProcessor
[ -n "${AERO_HEADLESS:-}" ] && processor=ZufProcessorAcceptAll
sed -e "s|@DEMO@|$DEMO|g" -e "s|\"AeroProcessorName\"=\"ZufProcessor\"|\"AeroProcessorName\"=\"$processor\"|" \
  "$ROOT/scripts/demo-station.reg.in" | sed 's/$/\r/' >"$station/winreg/HKEY_LOCAL_MACHINE.reg"
iconv -f UTF-8 -t CP1251 "$ROOT/scripts/demo-sondes.ini" | sed 's/$/\r/' >"$station/sondes.ini"
echo "station directory: $station (processor: $processor)"
