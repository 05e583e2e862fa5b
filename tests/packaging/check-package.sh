#!/usr/bin/env bash
# Builds the Debian package of QEL Tools from a configured build folder and
# checks it as a fresh Debian 12 machine would see it: its files, its
# dependencies (resolved by apt, simulated), its desktop entry and AppStream
# metadata, its manual pages, and its programs run from the unpacked
# package (qeltools under Xvfb until its window appears, qel-edits making a
# request through the libcurl plugin in its private folder to a closed
# loopback port).
# Usage: check-package.sh BUILD_DIR DESKTOP_ID PLUGIN_DIR (relative to the prefix)
set -euo pipefail

build=$(cd "$1" && pwd)
desktop_id=$2
plugin=./usr/$3/libqel-curl.so
work=$(mktemp -d)
app_pid=
cleanup() {
    local status=$?
    if [[ -n $app_pid ]]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
source "$(dirname "$0")/../app/wait_until.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the package installs comes from the build: bring it up to date.
cmake --build "$build" --target qeltools qel-convert qel-edits qel-render man-qeltools man-qel-convert man-qel-edits man-qel-render >/dev/null
(cd "$work" && cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Exactly the expected files, no more.
expected=(
    ./usr/bin/qel-convert
    ./usr/bin/qel-edits
    ./usr/bin/qel-render
    ./usr/bin/qeltools
    "./usr/share/applications/$desktop_id.desktop"
    "./usr/share/icons/hicolor/scalable/apps/$desktop_id.svg"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$desktop_id.png")
done
expected+=(
    ./usr/share/man/man1/qel-convert.1.gz
    ./usr/share/man/man1/qel-edits.1.gz
    ./usr/share/man/man1/qel-render.1.gz
    ./usr/share/man/man1/qeltools.1.gz
    "./usr/share/metainfo/$desktop_id.metainfo.xml"
    "$plugin"
)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort >"$work/files"
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected layout"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# A private plugin: no SONAME, not executable.
! readelf -d "$root/$plugin" | grep -q SONAME || fail "the plugin has a SONAME"
[[ $(stat -c %a "$root/$plugin") == 644 ]] || fail "the plugin's mode is $(stat -c %a "$root/$plugin"), not 644"

# Dependencies: found by dpkg-shlibdeps, resolvable by apt.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for needed in libqt6widgets6 libqt6svg6 libcurl4 libgmp10 zlib1g libicu72 libssl3 ca-certificates; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed"
done
# libcurl is in Depends through the plugin alone: no program links it.
for program in "$root"/usr/bin/*; do
    ! readelf -d "$program" | grep -q 'NEEDED.*libcurl' || fail "$(basename "$program") links libcurl"
done
[[ $(dpkg-deb -f "$deb" Package) == qeltools ]] || fail "the package is not named qeltools"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }

# The unpacked package: metadata and manual pages.
desktop-file-validate "$root/usr/share/applications/$desktop_id.desktop" || fail "desktop entry not valid"
[[ -z $(desktop-file-validate "$root/usr/share/applications/$desktop_id.desktop") ]] ||
    fail "desktop-file-validate has remarks"
appstreamcli validate --no-net "$root/usr/share/metainfo/$desktop_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "AppStream metadata not valid"; }
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done

# The programs, run from the unpacked package.
version=$("$root/usr/bin/qel-convert" --version)
echo "qel-convert --version: ${version%%$'\n'*}"
[[ $version == "qel-convert (QEL Tools) "* ]] || fail "unexpected --version output: $version"
version=$("$root/usr/bin/qel-edits" --version)
echo "qel-edits --version: ${version%%$'\n'*}"
[[ $version == "qel-edits (QEL Tools) "* ]] || fail "unexpected --version output: $version"
# A chart drawn with no display, by qel-render and through qel-convert render,
# which finds qel-render beside it.
printf '#NOTES:dance-single::Easy:1::\n1000\n0100\n0010\n0001\n;\n' >"$work/chart.sm"
env -u DISPLAY "$root/usr/bin/qel-render" "$work/chart.sm" -o "$work/chart.png" || fail "qel-render failed"
env -u DISPLAY "$root/usr/bin/qel-convert" render "$work/chart.sm" -o "$work/chart.svg" ||
    fail "qel-convert render failed"
[[ $(head -c 8 "$work/chart.png" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "qel-render wrote no PNG"
grep -q '<svg' "$work/chart.svg" || fail "qel-convert render wrote no SVG"
echo "qel-render: PNG and SVG drawn"
# A request of qel-edits loads the plugin from the package's folder and gets
# as far as curl's connection to a loopback port just bound and closed again,
# where nothing listens: curl's "Couldn't connect" says the request went
# through the plugin, and no name is looked up, so nothing depends on DNS.
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
echo password | env no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 "$root/usr/bin/qel-edits" \
    --service "https://127.0.0.1:$closed_port" list --account someone --password-stdin >"$work/edits.out" 2>&1 &&
    fail "qel-edits list reached a service"
grep -q "request to https://127.0.0.1:$closed_port/sign/in failed: Couldn't connect to server" "$work/edits.out" ||
    { cat "$work/edits.out" >&2; fail "qel-edits made no request through the plugin"; }
echo "qel-edits: $(head -n 1 "$work/edits.out")"

"$root/usr/bin/qeltools" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
info=
window_shown() {
    info=$(xwininfo -name "QEL Tools" 2>/dev/null) && return 0
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.err" >&2; fail "qeltools ended"; }
    return 1
}
wait_until "$generous_seconds" window_shown || fail "qeltools showed no window named \"QEL Tools\""
window_id=$(sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info")
# The window carries the program's icon (set once the window is on the
# screen) and the class the desktop entry names.
icon=
icon_set() {
    icon=$(xprop -id "$window_id" _NET_WM_ICON | head -c 200 || true)  # head ends xprop early
    [[ $icon == *"Icon ("* ]]
}
wait_until "$generous_seconds" icon_set || fail "the window has no icon: $icon"
class=$(xprop -id "$window_id" WM_CLASS)
[[ $class == *'"qeltools"'* ]] || fail "unexpected WM_CLASS: $class"
echo "window: $window_id, $class"
echo "PASS"
