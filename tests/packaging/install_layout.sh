#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks
# the layout: the two programs in bin/, the data files in
# share/kestrane-explorer/, the desktop entry, the icons, the metainfo and
# the manual page; then runs the installed kestrane-cli (--version and a scan
# of a small folder) and the data lookup from the installed bin/.
# Usage: install_layout.sh BUILD_DIR SOURCE_DIR DATA_LOOKUP_PROGRAM
set -euo pipefail
build=$1
src=$2
lookup=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }

share=$prefix/share
check "bin/kestrane" test -x "$prefix/bin/kestrane"
check "bin/kestrane-cli" test -x "$prefix/bin/kestrane-cli"
check "bin/ holds only the programs" test "$(ls "$prefix/bin" | tr '\n' ' ')" = "kestrane kestrane-cli "
check "TIPOFDAY.TXT" cmp -s "$src/data/TIPOFDAY.TXT" "$share/kestrane-explorer/TIPOFDAY.TXT"
for clip in "$src"/data/videos/*; do
  check "videos/$(basename "$clip")" cmp -s "$clip" "$share/kestrane-explorer/videos/$(basename "$clip")"
done
if [[ -d "$src/data/help" ]]; then
  check "help/" diff -r "$src/data/help" "$share/kestrane-explorer/help"
fi
check "desktop entry" cmp -s "$src/packaging/kestrane-explorer.desktop" \
  "$share/applications/kestrane-explorer.desktop"
check "metainfo" test -f "$share/metainfo/org.example.KestraneExplorer.metainfo.xml"
for page in kestrane.1 kestrane-cli.1; do
  check "manual page $page (compressed)" cmp -s "$src/packaging/man/$page" \
    <(gzip -dc "$share/man/man1/$page.gz" 2>/dev/null)
done
check "license file" grep -q '^Copyright: [0-9]\{4\} .' "$share/doc/kestrane-explorer/copyright"
check "scalable icon" test -f "$share/icons/hicolor/scalable/apps/kestrane-explorer.svg"
for n in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${n}x${n}/apps/kestrane-explorer.png
  # The PNG's own width and height (IHDR) match its folder.
  size=$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png" 2>/dev/null || echo none)
  check "icon ${n}x${n} (${size})" test "$size" = "${n}x${n}"
done

# The installed command line tool, from the installed path.
version=$("$prefix/bin/kestrane-cli" --version)
check "kestrane-cli --version: $version" test "$version" = "kestrane-cli $(sed -n 's/^project(KestraneExplorer VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")"
mkdir -p "$tmp/tree/sub"
head -c 1000 /dev/zero >"$tmp/tree/sub/a.bin"
head -c 24 /dev/zero >"$tmp/tree/b.bin"
scan=$("$prefix/bin/kestrane-cli" scan "$tmp/tree")
echo "$scan"
check "scan: total size" grep -qxF "Total Size: 1.00 KB (1,024 bytes)" <<<"$scan"
check "scan: files" grep -qxF "Number of Files: 2 Files" <<<"$scan"
check "scan: largest file" grep -qxF "Largest File: 1,000 bytes - a.bin" <<<"$scan"

# The data lookup from the installed bin/: nothing is beside the program
# there, so every data file comes from share/kestrane-explorer/.
cp "$lookup" "$prefix/bin/kes-data-lookup"
mapfile -t found < <("$prefix/bin/kes-data-lookup")
printf 'lookup: %s\n' "${found[@]}"
check "lookup: TIPOFDAY.TXT" test "${found[0]}" = "$share/kestrane-explorer/TIPOFDAY.TXT"
check "lookup: clip" test "${found[1]}" = "$share/kestrane-explorer/videos/SEARCH.AVI"
check "lookup: videos" test "${found[2]}" = "$share/kestrane-explorer/videos"
# A data file beside the program is taken before the share folder's.
cp "$src/data/TIPOFDAY.TXT" "$prefix/bin/TIPOFDAY.TXT"
mapfile -t found < <("$prefix/bin/kes-data-lookup")
check "lookup: beside the program first" test "${found[0]}" = "$prefix/bin/TIPOFDAY.TXT"

if ((fail)); then echo FAIL; exit 1; fi
echo PASS
