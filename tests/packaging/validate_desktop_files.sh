#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo with the desktop's
# own tools, and checks that the manual page names every option of
# `kestrane-cli --help`.
# Usage: validate_desktop_files.sh SOURCE_DIR KESTRANE_CLI
# Exit 77 (skipped) when a tool is missing, unless CI=true: then it fails.
set -euo pipefail
src=$1
cli=$2
missing=()
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "missing: ${missing[*]} (Debian packages desktop-file-utils, appstream)"
  if [[ "${CI:-}" == true ]]; then
    echo "FAIL: CI=true and the validators are not installed"
    exit 1
  fi
  echo "SKIP"
  exit 77
fi

fail=0
echo "== desktop-file-validate"
out=$(desktop-file-validate "$src/packaging/kestrane-explorer.desktop" 2>&1) || fail=1
echo "$out"
# Errors and warnings fail; hints (several main categories) are allowed.
if grep -E 'error:|warning:' <<<"$out"; then fail=1; fi

echo "== appstreamcli validate"
appstreamcli validate --no-net "$src"/packaging/*.metainfo.xml || fail=1

echo "== the desktop entry's fixed fields"
entry="$src/packaging/kestrane-explorer.desktop"
for line in 'Name=Kestrane Explorer' 'Exec=kestrane %F' 'Icon=kestrane-explorer' \
            'Categories=System;Utility;FileTools;' 'MimeType=inode/directory;application/x-ms-shortcut;'; do
  grep -qxF "$line" "$entry" || { echo "FAIL: no line '$line' in $entry"; fail=1; }
done

echo "== the metainfo agrees with common/ProgramInfo.h"
# The package's control fields come from ProgramInfo.h; the metainfo names
# the same maker, summary and home page.
info() { sed -n "s/^inline constexpr const char\* $1 = \"\(.*\)\";$/\1/p" "$src/common/ProgramInfo.h"; }
metainfo=$(cat "$src"/packaging/*.metainfo.xml)
for pair in "kMakerName:developer_name" "kSummary:summary" "kHomePage:url type=\"homepage\""; do
  value=$(info "${pair%%:*}")
  tag=${pair#*:}
  [[ -n "$value" ]] || { echo "FAIL: ${pair%%:*} not found in ProgramInfo.h"; fail=1; continue; }
  grep -qF "<$tag>$value</${tag%% *}>" <<<"$metainfo" ||
    { echo "FAIL: the metainfo's <$tag> is not \"$value\""; fail=1; }
done

echo "== the metainfo's screenshots"
# Each screenshot is published at the home page from packaging/screenshots/;
# the file is there and its size is the one the metainfo states.
shots=$(grep -oE '<image type="source" width="[0-9]+" height="[0-9]+">[^<]+</image>' <<<"$metainfo" || true)
[[ -n "$shots" ]] || { echo "FAIL: the metainfo has no screenshot"; fail=1; }
while read -r shot; do
  [[ -n "$shot" ]] || continue
  name=$(sed -E 's#.*/([^/<]+)</image>#\1#' <<<"$shot")
  want=$(sed -E 's/.*width="([0-9]+)" height="([0-9]+)".*/\1x\2/' <<<"$shot")
  png="$src/packaging/screenshots/$name"
  have=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png" 2>/dev/null || echo missing)
  if [[ "$have" == "$want" ]]; then echo "ok   screenshot $name ($have)"
  else echo "FAIL: screenshot $name is $have, the metainfo says $want"; fail=1; fi
done <<<"$shots"

echo "== the shortcut MIME type"
# Built into a MIME database of its own beside the system's definitions: a
# ".lnk" name and the shell link header both give the type.
if command -v update-mime-database >/dev/null; then
  mimetmp=$(mktemp -d)
  mkdir -p "$mimetmp/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$src/packaging/mime/kestrane-explorer.xml" \
     "$mimetmp/mime/packages/"
  if XDG_DATA_HOME=$mimetmp XDG_DATA_DIRS=$mimetmp update-mime-database "$mimetmp/mime" 2>"$mimetmp/err"; then
    grep -q '^[0-9]*:application/x-ms-shortcut:\*\.lnk$' "$mimetmp/mime/globs2" ||
      { echo "FAIL: no *.lnk glob for application/x-ms-shortcut"; fail=1; }
    grep -aq 'application/x-ms-shortcut' "$mimetmp/mime/magic" ||
      { echo "FAIL: no magic for application/x-ms-shortcut"; fail=1; }
  else
    cat "$mimetmp/err"; echo "FAIL: update-mime-database"; fail=1
  fi
  [[ -s "$mimetmp/err" ]] && { echo "FAIL: update-mime-database warns:"; cat "$mimetmp/err"; fail=1; }
  rm -rf "$mimetmp"
else
  echo "FAIL: update-mime-database (shared-mime-info) missing"; fail=1
fi

echo "== the manual page against --help"
help=$("$cli" --help)
options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[[ -n "$options" ]] || { echo "FAIL: no option found in --help"; fail=1; }
for opt in $options; do
  # roff writes a hyphen of an option as \-
  grep -qF -- "${opt//-/\\-}" "$src/packaging/man/kestrane-cli.1" ||
    { echo "FAIL: the manual page does not name $opt"; fail=1; }
done
if command -v man >/dev/null; then
  for page in "$src"/packaging/man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
    if [[ -n "$warnings" ]]; then echo "FAIL: roff warnings in $(basename "$page"):"; echo "$warnings"; fail=1; fi
  done
fi

if ((fail)); then echo FAIL; exit 1; fi
echo PASS
