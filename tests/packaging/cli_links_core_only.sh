#!/usr/bin/env bash
# The command line needs Qt Core alone: linking a window class into it (one
# include too many in the code it uses) would load the GUI libraries at every
# start and make each run several milliseconds slower.
set -euo pipefail
cli="$1"
command -v readelf >/dev/null || { echo "readelf is not installed"; exit 77; }
needed="$(readelf -d "$cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
echo "$needed" | grep -q '^libQt6Core\.so' || { echo "kestrane-cli does not link Qt Core?"; echo "$needed"; exit 1; }
gui="$(echo "$needed" | grep -E '^lib(Qt6(Gui|Widgets|DBus|OpenGL)|GL|GLX|EGL|OpenGL)[.-]' || true)"
if [ -n "$gui" ]; then
  echo "kestrane-cli loads GUI libraries:"
  echo "$gui"
  exit 1
fi
echo "kestrane-cli needs: $(echo $needed)"
