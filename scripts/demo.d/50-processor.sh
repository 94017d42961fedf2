#!/usr/bin/env bash
# The processor's batch mode on the demo flight: the KN-4 telegram, parts A
# to D, with the operator's header lines from the processor's own registry key.
set -euo pipefail
: "${BIN:?}" "${DEMO:?}"
export WINREG_DIR="$DEMO/station/winreg"
mkdir -p "$WINREG_DIR"
hive="$WINREG_DIR/HKEY_CURRENT_USER.reg"
if [ ! -f "$hive" ]; then
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\SOFTWARE\Tolmare Inc.\DZN Control Center\Initialization Data]' \
    '"KN4PartAHeaderEdit"="USUS01 UMMS <ДАТА>"' '"KN4PartBHeaderEdit"="UKUS01 UMMS <ДАТА>"' \
    '"KN4PartCHeaderEdit"="UEUS01 UMMS <ДАТА>"' '"KN4PartDHeaderEdit"="ULUS01 UMMS <ДАТА>"' >"$hive"
fi
base=$(cat "$DEMO/last-flight")
"$BIN/ZufProcessor" --batch "$base" KN4Telegramm | tee "$DEMO/kn4.txt"
echo "KN-4 telegram: $DEMO/kn4.txt"
