#!/usr/bin/env bash
# Starts the demo service and the real program on the current X display (run
# under xvfb-run) and checks that a window "QEL Tools" of 1024x768 appears,
# showing the sign-in screen. Stops only the processes it started.
set -euo pipefail

app_binary=$1
service_binary=$2
source "$(dirname "$0")/session_cleanup.sh"
source "$(dirname "$0")/wait_until.sh"

"$service_binary" >"$work/service.out" 2>"$work/service.err" &
service_pid=$!

root= ca_file=
service_started() {
    root=$(sed -n 's/^root: //p' "$work/service.out")
    ca_file=$(sed -n 's/^ca-file: //p' "$work/service.out")
    [[ -n $root && -n $ca_file ]] && return 0
    kill -0 "$service_pid" 2>/dev/null || { cat "$work/service.err" >&2; echo "FAIL: the demo service stopped" >&2; exit 1; }
    return 1
}
wait_until "$generous_seconds" service_started || { echo "FAIL: the demo service printed no root" >&2; exit 1; }

"$app_binary" "$root" "$ca_file" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!

# The window is named before it is mapped: wait until it can be seen.
info=
window_shown() {
    info=$(xwininfo -name "QEL Tools" 2>/dev/null) && [[ $info == *"Map State: IsViewable"* ]] && return 0
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.err" >&2; echo "FAIL: qeltools-demo ended" >&2; exit 1; }
    return 1
}
wait_until "$generous_seconds" window_shown || true
[[ -n $info ]] || { echo "FAIL: no window named \"QEL Tools\"" >&2; exit 1; }

width=$(sed -n 's/^ *Width: //p' <<<"$info")
height=$(sed -n 's/^ *Height: //p' <<<"$info")
state=$(sed -n 's/^ *Map State: //p' <<<"$info")
echo "window: ${width}x${height}, $state"
[[ $width == 1024 && $height == 768 ]] || { echo "FAIL: window is ${width}x${height}, not 1024x768" >&2; exit 1; }
[[ $state == IsViewable ]] || { echo "FAIL: window not viewable ($state)" >&2; exit 1; }

# The sign-in screen: a narrow column of widgets, centred, at the top of the
# window, and nothing drawn below it (the edit list would fill the window
# down to its buttons at the bottom).
window_id=$(sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info")
content=
drawn() {
    content=$(python3 "$(dirname "$0")/window_content.py" "$window_id")
    read -r _ _ left top right bottom <<<"$content"
    ((top >= 0))
}
wait_until "$generous_seconds" drawn || true
echo "content box: $content"
(( top >= 0 && top <= 30 )) || { echo "FAIL: nothing drawn at the top of the window" >&2; exit 1; }
(( bottom < 300 )) || { echo "FAIL: content reaches down to row $bottom: not the sign-in screen" >&2; exit 1; }
(( right - left < 400 )) || { echo "FAIL: content is $((right - left)) px wide: not the sign-in screen" >&2; exit 1; }
(( left + right >= 1023 - 4 && left + right <= 1023 + 4 )) || { echo "FAIL: content not centred" >&2; exit 1; }

# Still running, and no failure reported.
kill -0 "$app_pid" || { echo "FAIL: qeltools-demo ended" >&2; exit 1; }
if grep -q "^QEL Tools: .* failed" "$work/app.err"; then
    cat "$work/app.err" >&2
    echo "FAIL: the program reported a failure" >&2
    exit 1
fi
echo "PASS"
