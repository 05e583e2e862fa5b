#!/usr/bin/env bash
# The real program on the current X display (run under xvfb-run), used by
# keyboard only, with HOME and the configuration folder pointed at an empty
# folder: sign in by typing, Tab to "Logout" and press it, type the account,
# Tab, the password, Tab to "Login" and press it. Only correct keys in the
# right entries open the edit list again (a wrong account or password would
# bring up the refusal box instead). Then Tab to "Import chart", open its file
# dialog and cancel it. Afterwards nothing may have been written to HOME.
# Stops only the processes it started.
set -euo pipefail

app_binary=$1
service_binary=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/session_cleanup.sh"
source "$(dirname "$0")/wait_until.sh"


"$service_binary" >"$work/service.out" 2>"$work/service.err" &
service_pid=$!
root= ca_file=
service_started() {
    root=$(sed -n 's/^root: //p' "$work/service.out")
    ca_file=$(sed -n 's/^ca-file: //p' "$work/service.out")
    [[ -n $root && -n $ca_file ]]
}
wait_until "$generous_seconds" service_started || fail "the demo service printed no root"
account=$(sed -n 's/^account: //p' "$work/service.out")
password=$(sed -n 's/^password: //p' "$work/service.out")

home="$work/home"
mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME=$home/.config "$app_binary" "$root" "$ca_file" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!

window_named() {
    local name=$1 info=
    # Named before it is mapped: wait until it can be seen (and focused).
    shown() {
        info=$(xwininfo -name "$name" 2>/dev/null) && [[ $info == *"Map State: IsViewable"* ]] && return 0
        kill -0 "$app_pid" 2>/dev/null || fail "qeltools-demo ended"
        return 1
    }
    wait_until "$generous_seconds" shown || fail "no window named \"$name\""
    sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info"
}
window=$(window_named "QEL Tools")
# Without a window manager nobody hands out the input focus: take it.
xdotool windowfocus --sync "$window"

# Waits until the window shows the sign-in screen (a short column at the top)
# or the edit list (down to the buttons at the bottom).
wait_for_screen() {
    local wanted=$1 bottom=-1 deadline=$((SECONDS + generous_seconds))
    while (( SECONDS < deadline )); do
        read -r _ _ _ _ _ bottom <<<"$(python3 "$here/window_content.py" "$window")"
        if [[ $wanted == sign-in ]] && (( bottom > 0 && bottom < 300 )); then return; fi
        if [[ $wanted == list ]] && (( bottom > 600 )); then return; fi
        if xwininfo -name Error >/dev/null 2>&1; then fail "an error box appeared: the sign-in was refused"; fi
        sleep 0.1
    done
    fail "the window does not show the $wanted screen (content ends at row $bottom)"
}

type_keys() { xdotool type --delay 40 "$1"; }
press() { xdotool key --delay 60 "$@"; }

wait_for_screen sign-in
type_keys "$account"; press Tab; type_keys "$password"; press Tab space
wait_for_screen list
echo "signed in by keyboard"

press Tab space  # from the list to "Logout"
wait_for_screen sign-in
type_keys "$account"; press Tab; type_keys "$password"; press Tab space
wait_for_screen list
echo "signed in again by keyboard after Logout"

# Down selects the first edit, which enables "Import chart" after "Logout".
press Down Tab Tab space
dialog=$(window_named "Choose a simfile")
xdotool windowfocus --sync "$dialog"
press Escape
wait_until "$generous_seconds" '! xwininfo -name "Choose a simfile" >/dev/null 2>&1' || fail "the file dialog did not close"
# The cancelled import reports itself once the dialog has returned.
wait_until "$generous_seconds" 'grep -q "Import chart failed: no simfile was chosen" "$work/app.err"' ||
    fail "the import was not cancelled"

kill -0 "$app_pid" 2>/dev/null || fail "qeltools-demo ended"
if grep -v "Import chart failed: no simfile was chosen" "$work/app.err" | grep -q "^QEL Tools: .* failed"; then
    fail "the program reported a failure"
fi
left=$(cd "$home" && find . -mindepth 1)
[[ -z $left ]] || fail "files were written to HOME: $left"
echo "PASS"
