#!/usr/bin/env bash
# The real program on the current X display (run under xvfb-run), pointed at
# a service that cannot be reached: a sign-in fails, and the window says so in
# a line across its middle (the notice line) as well as on stderr; Esc takes
# the line away, and so does a click on it after the next failure. Run as
#   notice_smoke.sh QELTOOLS_DEMO LOGGING_DEMO_SERVICE
# Stops only the processes it started.
set -euo pipefail

app_binary=$1
service_binary=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/session_cleanup.sh"
source "$(dirname "$0")/wait_until.sh"

wait_for() { wait_until "$generous_seconds" "$1"; }

# A root and CA file of a demo service that is then stopped: nothing answers
# there any more.
"$service_binary" >"$work/service.out" 2>"$work/service.err" &
service_pid=$!
wait_for '[[ -n $(sed -n "s/^ca-file: //p" "$work/service.out") ]]' || fail "the demo service did not start"
root=$(sed -n 's/^root: //p' "$work/service.out")
ca_file=$(sed -n 's/^ca-file: //p' "$work/service.out")
cp "$ca_file" "$work/ca.pem"
kill "$service_pid"
wait "$service_pid" || true
service_pid=

"$app_binary" "$root" "$work/ca.pem" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
wait_for 'info=$(xwininfo -name "QEL Tools" 2>/dev/null) && [[ $info == *"Map State: IsViewable"* ]]' ||
    fail "no window named \"QEL Tools\" shown"
window=$(sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info")
wait_for 'top=$(python3 "$here/window_content.py" "$window" | cut -d" " -f4); [[ -n $top ]] && ((top >= 0))' ||
    fail "nothing drawn"
xdotool windowfocus --sync "$window"
read -r width height _ < <(python3 "$here/window_content.py" "$window")
middle_x=$(( width / 2 )) middle_y=$(( height / 2 ))

runs() { python3 "$here/window_runs.py" "$window" "$@"; }
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# The sign-in screen keeps to the top of the window: whatever is drawn across
# its middle row is the notice line.
notice_shown() { [[ -n $(runs row "$middle_y") ]]; }
failures() { grep -c "^QEL Tools: Login failed: sign-in: " "$work/app.err" || true; }

# The two entries and the "Login" button are the tall runs along the middle
# column, top to bottom.
mapfile -t tall < <(runs column "$middle_x" | awk '$2 - $1 >= 14')
(( ${#tall[@]} >= 3 )) || fail "sign-in screen not found (runs: ${tall[*]})"
account_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[0]}")
password_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[1]}")
login_y=$(awk '{print int(($1 + $2) / 2)}' <<<"${tall[2]}")
notice_shown && fail "a notice before any action"

click_at "$middle_x" "$account_y"
xdotool type --delay 20 demo
click_at "$middle_x" "$password_y"
xdotool type --delay 20 demo-password
click_at "$middle_x" "$login_y"
wait_for '(( $(failures) == 1 )) && notice_shown' || fail "no notice line after the failed sign-in"
read -r notice_left notice_right < <(runs row "$middle_y" | sed -n '1p;$p' | awk 'NR == 1 {l = $1} {r = $2} END {print l, r}')
echo "notice: x $notice_left..$notice_right across row $middle_y; stderr: $(head -n 1 "$work/app.err")"
(( notice_left + notice_right >= width - 1 - 4 && notice_left + notice_right <= width - 1 + 4 )) ||
    fail "the notice line is not centred ($notice_left..$notice_right)"

xdotool key --window "$window" Escape
wait_for '! notice_shown' || fail "Esc did not take the notice line away"
echo "Esc: notice gone"

click_at "$middle_x" "$login_y"
wait_for '(( $(failures) == 2 )) && notice_shown' || fail "no notice line after the second failed sign-in"
click_at "$middle_x" "$middle_y"
wait_for '! notice_shown' || fail "a click did not take the notice line away"
echo "click: notice gone"

kill -0 "$app_pid" || fail "qeltools-demo ended"
if xwininfo -root -tree | grep -qE '"(Error|Success)"'; then fail "a box was shown"; fi
echo "PASS"
