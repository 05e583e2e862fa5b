#!/usr/bin/env bash
# Closes the real program's window the way a window manager does (a
# WM_DELETE_WINDOW client message) while it waits for a reply that the demo
# service holds back until the program has taken the close in, and checks that
# the close ends the action once the reply is in: the program exits with
# status 0, sends no further request, shows no box and reports no failure.
# Run under xvfb-run:
#   window_close_wait.sh QELTOOLS_DEMO LOGGING_DEMO_SERVICE
# Two roads: a close during the sign-in (no edit list may be requested), and a
# close during the chart view of an export (no save dialog, no downloads).
# Stops only the processes it started.
set -euo pipefail

app_binary=$1
service_binary=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/session_cleanup.sh"
source "$(dirname "$0")/wait_until.sh"


wait_for() { wait_until "$generous_seconds" "$1"; }

# Starts the demo service with the replies to the paths given held back.
start_service() {
    "$service_binary" "$@" >"$work/service.out" 2>"$work/service.err" &
    service_pid=$!
    wait_for '[[ -n $(sed -n "s/^ca-file: //p" "$work/service.out") ]]' || fail "the demo service did not start"
    root=$(sed -n 's/^root: //p' "$work/service.out")
    ca_file=$(sed -n 's/^ca-file: //p' "$work/service.out")
}

release_replies() { kill -USR1 "$service_pid"; }

# Stops the service; it prints every request it received before it exits.
stop_service() {
    kill "$service_pid"
    wait "$service_pid" || true
    service_pid=
}

requests() { sed -n 's/^request: //p' "$work/service.out"; }

start_app() {
    "$app_binary" "$root" "$ca_file" >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    # Named before it is mapped: wait until it can be seen.
    wait_for 'info=$(xwininfo -name "QEL Tools" 2>/dev/null) && [[ $info == *"Map State: IsViewable"* ]]' ||
        fail "no window named \"QEL Tools\" shown"
    window=$(sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info")
    # Painted: something is drawn at the top of the window.
    wait_for 'top=$(python3 "$here/window_content.py" "$window" | cut -d" " -f4); [[ -n $top ]] && ((top >= 0))' ||
        fail "nothing drawn"
}

# Runs of drawn pixels along a column or row of the window: "start end" lines.
runs() { python3 "$here/window_runs.py" "$window" "$@"; }

click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Signs in as the demo account: the two entries and the "Login" button are the
# tall runs along the window's middle column, top to bottom.
sign_in() {
    local middle=$(( $(python3 "$here/window_content.py" "$window" | cut -d" " -f1) / 2 ))
    mapfile -t tall < <(runs column "$middle" | awk '$2 - $1 >= 14')
    (( ${#tall[@]} >= 3 )) || fail "sign-in screen not found (runs: ${tall[*]})"
    local account_y password_y login_y
    account_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[0]}")
    password_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[1]}")
    login_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[2]}")
    click_at "$middle" "$account_y"
    xdotool type --delay 20 demo
    click_at "$middle" "$password_y"
    xdotool type --delay 20 demo-password
    click_at "$middle" "$login_y"
}

# Sends the close and returns once the program has taken it in.
send_close() { python3 "$here/send_wm_delete.py" "$window" "$generous_seconds" || fail "the close was not taken in"; }

# Waits for the program to end by itself after the close; checks its status,
# that no box or dialog appeared meanwhile and that nothing was reported.
expect_clean_exit() {
    local boxes= deadline=$((SECONDS + generous_seconds))
    while ((SECONDS < deadline)); do
        kill -0 "$app_pid" 2>/dev/null || break
        boxes+=$(xwininfo -root -tree 2>/dev/null | grep -E '"(Success|Error|Export edit as\.\.\.)"' || true)
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after the close (a box or dialog may be waiting)"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [[ -z $boxes ]] || fail "a box or dialog appeared after the close: $boxes"
    (( status == 0 )) || fail "the program exited with status $status"
    if grep -q "^QEL Tools: .* failed" "$work/app.err"; then fail "the program reported a failure"; fi
}

# 1. Close during the sign-in's wait: the sign-in ends, no edit list is asked for.
start_service /sign/in
start_app
sign_in
wait_for 'requests | grep -q "^POST /sign/in$"' || fail "no sign-in request"
send_close
release_replies
expect_clean_exit
stop_service
[[ $(requests) == "POST /sign/in" ]] || fail "requests after a close during the sign-in: $(requests | tr '\n' ' ')"
echo "sign-in: closed during the wait, exit 0, requests: $(requests | tr '\n' ' ')"

# 2. Close during the export's chart view: no save dialog, no media download.
start_service /chart/
start_app
sign_in
wait_for 'requests | grep -q "^POST /edit/list$"' || fail "no edit list request"
# The list is in once the window shows it down the middle.
wait_for '[[ -n $(runs column 512 | awk "\$2 - \$1 >= 100") ]]' || fail "the edit list was not shown"
read -r width height _ < <(python3 "$here/window_content.py" "$window")
# The list is the one long run down the middle of the window.
read -r list_top _ < <(runs column $(( width / 2 )) | awk '$2 - $1 >= 100' | head -n 1)
[[ -n $list_top ]] || fail "edit list screen not found"
click_at $(( width / 2 )) $(( list_top + 40 ))  # a row near the top of the list
# The buttons sit 10 px above the bottom edge, side by side.
button_y=$(( height - 18 ))
mapfile -t buttons < <(runs row "$button_y" | awk '$2 - $1 >= 30')
(( ${#buttons[@]} == 3 )) || fail "expected three buttons, found: ${buttons[*]}"
read -r export_left export_right <<<"${buttons[2]}"
# The program takes the clicks in the order they were made: the row is
# selected (which enables the buttons) before the click on "Export chart".
click_at $(( (export_left + export_right) / 2 )) "$button_y"
wait_for 'requests | grep -q "^POST /chart/.*/view$"' || fail "no chart view request"
send_close
release_replies
expect_clean_exit
stop_service
if requests | grep -q "^GET "; then fail "media downloaded after a close during the chart view"; fi
echo "export: closed during the chart view, exit 0, requests: $(requests | tr '\n' ' ')"
echo "PASS"
