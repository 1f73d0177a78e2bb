#!/usr/bin/env bash
# Builds the Debian package with cpack, installs it with apt-get as a user
# would (apt-get install ./kestrane-explorer_*.deb, dependencies pulled in by
# apt), runs the installed kestrane-cli (--version, a scan) and the installed
# program under Xvfb until its main window shows, then removes the package
# and checks that its files are gone. The package is removed whatever
# happens.
# Usage: deb_install.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) when not root, without apt-get, or when a
# kestrane-explorer package is installed already (it is not ours to replace).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
[[ $(id -u) == 0 ]] || skip "not running as root"
command -v apt-get >/dev/null || skip "no apt-get"
if dpkg-query -W -f='${Status}' kestrane-explorer 2>/dev/null | grep -q ' installed$'; then
  skip "a kestrane-explorer package is installed already"
fi
missing=()
for tool in cpack dpkg-shlibdeps file xvfb-run xdotool; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  # scripts/install-deps.sh installs them; in CI their absence is a failure.
  [[ "${CI:-}" == true ]] && { echo "FAIL: missing ${missing[*]}"; exit 1; }
  skip "missing ${missing[*]} (Debian packages cmake, dpkg-dev, file, xvfb, xdotool)"
fi

tmp=$(mktemp -d)
installed=0
fail=0
cleanup() {
  if ((installed)); then
    echo "== removing the package (cleanup)"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=600 \
      kestrane-explorer >"$tmp/cleanup.log" 2>&1 || cat "$tmp/cleanup.log"
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}

version=$(sed -n 's/^project(KestraneExplorer VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
arch=$(dpkg --print-architecture)

echo "== cpack -G DEB"
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg") >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$tmp/pkg/kestrane-explorer_${version}_${arch}.deb
check "package file $(basename "$deb")" test -f "$deb"
[[ -f "$deb" ]] || { ls -l "$tmp/pkg"; exit 1; }

echo "== dpkg-deb -I"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = kestrane-explorer
check "Version" test "$(field Version)" = "$version"
check "Architecture" test "$(field Architecture)" = "$arch"
# The package names of Depends, one a line, without their versions.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 xdg-utils; do
  check "Depends names $dep" grep -qxF "$dep" <<<"$depends"
done
check "Maintainer" grep -qE '^.+ <[^ ]+@[^ ]+>$' <<<"$(field Maintainer)"
check "Homepage" grep -q '^https://' <<<"$(field Homepage)"
check "Section" test -n "$(field Section)"

echo "== dpkg-deb -c"
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for f in ./usr/bin/kestrane ./usr/bin/kestrane-cli ./usr/share/kestrane-explorer/TIPOFDAY.TXT \
         ./usr/share/applications/kestrane-explorer.desktop \
         ./usr/share/metainfo/org.example.KestraneExplorer.metainfo.xml \
         ./usr/share/man/man1/kestrane-cli.1.gz ./usr/share/man/man1/kestrane.1.gz \
         ./usr/share/icons/hicolor/48x48/apps/kestrane-explorer.png \
         ./usr/share/icons/hicolor/scalable/apps/kestrane-explorer.svg \
         ./usr/share/doc/kestrane-explorer/copyright ./usr/share/doc/kestrane-explorer/changelog.gz \
         ./usr/share/mime/packages/kestrane-explorer.xml; do
  check "contains $f" grep -qxF "$f" "$tmp/contents"
done
check "contains videos/" grep -q '^\./usr/share/kestrane-explorer/videos/.' "$tmp/contents"
check "nothing outside /usr" test -z "$(grep -v '^\./usr/' "$tmp/contents" | grep -vx '\./')"

echo "== apt-get install ./$(basename "$deb")"
export DEBIAN_FRONTEND=noninteractive
# apt-get resolves the dependencies from its package lists: fetch them once
# on a machine that has none.
if ! compgen -G '/var/lib/apt/lists/*_Packages' >/dev/null; then
  apt-get update -q >"$tmp/update.log" 2>&1 || { cat "$tmp/update.log"; exit 1; }
fi
installed=1
if ! apt-get install -y -q -o DPkg::Lock::Timeout=600 "$deb" >"$tmp/apt.log" 2>&1; then
  cat "$tmp/apt.log"; echo "FAIL: apt-get install"; exit 1
fi
tail -n 3 "$tmp/apt.log"
check "dpkg says installed" grep -q ' installed$' \
  <<<"$(dpkg-query -W -f='${Status}' kestrane-explorer)"

# The shortcut type reached the system's MIME database (its trigger ran).
check "MIME database knows *.lnk" grep -q '^[0-9]*:application/x-ms-shortcut:\*\.lnk$' \
  /usr/share/mime/globs2

echo "== the installed kestrane-cli"
out=$(/usr/bin/kestrane-cli --version)
check "kestrane-cli --version: $out" test "$out" = "kestrane-cli $version"
check "kestrane-cli on PATH is the installed one" test "$(command -v kestrane-cli)" = /usr/bin/kestrane-cli
mkdir -p "$tmp/tree/sub"
head -c 1000 /dev/zero >"$tmp/tree/sub/a.bin"
head -c 24 /dev/zero >"$tmp/tree/b.bin"
scan=$(/usr/bin/kestrane-cli scan "$tmp/tree")
echo "$scan"
check "scan: total size" grep -qxF "Total Size: 1.00 KB (1,024 bytes)" <<<"$scan"
check "scan: files" grep -qxF "Number of Files: 2 Files" <<<"$scan"
check "scan: largest file" grep -qxF "Largest File: 1,000 bytes - a.bin" <<<"$scan"

echo "== the installed program under Xvfb"
home=$tmp/home
mkdir -p "$home/.config/kestrane-explorer"
# No tip of the day over the window.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\Kestrane Explorer]\r\n"TIPS"=dword:00000000\r\n\r\n' \
  >"$home/.config/kestrane-explorer/HKEY_CURRENT_USER.reg"
# In the X session: start the program, wait up to a minute for a visible
# window of its process titled "Kestrane Explorer", print its title and
# size, then end the program with SIGTERM (it saves its settings and exits).
cat >"$tmp/gui.sh" <<'EOF'
/usr/bin/kestrane >"$GUI_LOG" 2>&1 &
pid=$!
win=
for _ in $(seq 120); do
  win=$(xdotool search --onlyvisible --pid "$pid" --name '^Kestrane Explorer$' 2>/dev/null | head -n 1) || true
  [[ -n "$win" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if [[ -n "$win" ]]; then
  echo "window: $(xdotool getwindowname "$win")"
  xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: /geometry: /p'
fi
kill -TERM "$pid" 2>/dev/null
wait "$pid"
echo "exit: $?"
EOF
run_gui() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    LANG=C.UTF-8 GUI_LOG="$tmp/gui.log" \
    xvfb-run -a -s '-screen 0 1280x1024x24' bash "$tmp/gui.sh" 2>&1 || true
}
gui=$(run_gui)
# `xvfb-run -a` can lose the race for a display number to another X server
# starting at the same moment; that says nothing about the program.
if grep -q 'Xvfb failed to start' <<<"$gui"; then
  echo "$gui"; echo "(Xvfb did not start; once more)"
  gui=$(run_gui)
fi
echo "$gui"
check "main window shown" grep -qx 'window: Kestrane Explorer' <<<"$gui"
check "window has a size" grep -qE '^geometry: [0-9]{3,}x[0-9]{3,}$' <<<"$gui"
check "program ended cleanly on SIGTERM" grep -qx 'exit: 0' <<<"$gui"
check "settings written at exit" grep -q '"WIDTH"' "$home/.config/kestrane-explorer/HKEY_CURRENT_USER.reg"
[[ -s "$tmp/gui.log" ]] && { echo "-- program output:"; cat "$tmp/gui.log"; }

echo "== apt-get remove kestrane-explorer"
if apt-get remove -y -q -o DPkg::Lock::Timeout=600 kestrane-explorer >"$tmp/remove.log" 2>&1; then
  installed=0
else
  cat "$tmp/remove.log"; fail=1
fi
check "dpkg says not installed" test -z \
  "$(dpkg-query -W -f='${Status}' kestrane-explorer 2>/dev/null | grep ' installed$' || true)"
for f in /usr/bin/kestrane /usr/bin/kestrane-cli /usr/share/kestrane-explorer \
         /usr/share/applications/kestrane-explorer.desktop /usr/share/man/man1/kestrane-cli.1.gz /usr/share/man/man1/kestrane.1.gz \
         /usr/share/metainfo/org.example.KestraneExplorer.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/kestrane-explorer.png \
         /usr/share/mime/packages/kestrane-explorer.xml /usr/share/doc/kestrane-explorer; do
  check "gone: $f" test ! -e "$f"
done

if ((fail)); then echo FAIL; exit 1; fi
echo PASS
