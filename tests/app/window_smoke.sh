#!/usr/bin/env bash
# Starts the demo service and the real program on the current X display (run
# under xvfb-run) and checks that a window "QEL Tools" of 1024x768 appears,
# showing the sign-in screen, and that no other process of the user can read
# the program's memory. Stops only the processes it started.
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

# Root's processes may read any process's memory (CAP_SYS_PTRACE), and none
# may read that of a process with a capability it lacks: as root, the program
# and the processes that look at it run without that one, as a user's do.
as_user=()
((EUID != 0)) || as_user=(setpriv --bounding-set=-sys_ptrace --)

"${as_user[@]}" "$app_binary" "$root" "$ca_file" >"$work/app.out" 2>"$work/app.err" &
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

# The program keeps its memory, where the password and the session token
# will be, to itself: another process of the user cannot open it, as it can
# that of a plain program started the same way (unless this system lets no
# process read another's, which leaves nothing to check).
memory_opens() { "${as_user[@]}" bash -c 'exec 3<"/proc/$1/mem"' memory-probe "$1" 2>/dev/null; }
"${as_user[@]}" sleep 600 &
control_pid=$!
wait_until "$generous_seconds" '[[ $(cat /proc/$control_pid/comm 2>/dev/null) == sleep ]]' ||
    { echo "FAIL: the control process did not start" >&2; exit 1; }
if memory_opens "$control_pid"; then
    if memory_opens "$app_pid"; then
        echo "FAIL: another process of the user can read the memory of qeltools-demo" >&2
        exit 1
    fi
    echo "memory: closed to the user's other processes"
else
    echo "memory: not checked (no process of the user can read another's here)"
fi
kill "$control_pid"
wait "$control_pid" 2>/dev/null || true

# Still running, and no failure reported.
kill -0 "$app_pid" || { echo "FAIL: qeltools-demo ended" >&2; exit 1; }
if grep -q "^QEL Tools: .* failed" "$work/app.err"; then
    cat "$work/app.err" >&2
    echo "FAIL: the program reported a failure" >&2
    exit 1
fi
echo "PASS"
