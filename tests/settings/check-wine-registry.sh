#!/bin/sh
# Runs the settings writer under Wine, then asks Wine's reg tool for the key it wrote.
# Arguments: the wine program and the writer.
set -u
wine=$1 writer=$2
vendor="VrWineCheck$$"
key="HKCU\\Software\\$vendor\\quadrivu\\File Dialog"
status=0
"$wine" "$writer" "$vendor" quadrivu "File Dialog" width 640 || { echo "the writer failed"; exit 1; }
shown=$("$wine" reg query "$key" /v width 2>&1 | tr -d '\r')
echo "$shown"
echo "$shown" | grep -Eq '^ *width +REG_SZ +640$' || { echo "width=640 is not in $key"; status=1; }
"$wine" reg delete "HKCU\\Software\\$vendor" /f >/dev/null 2>&1
exit $status
