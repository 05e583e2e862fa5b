#!/usr/bin/env bash
# The real program on the current X display (run under xvfb-run) with a real
# pointer and keyboard (xdotool), against the demo service:
# 1. a cut-off cell of the edit list shows its whole text in a tooltip when
#    the pointer rests on it;
# 2. Enter on the first row opens its chart viewer, Page Down scrolls it, Home
#    scrolls it back and Esc closes it, the program still running;
# 3. a double-click on a row opens its viewer again, and a close of the main
#    window (as a window manager sends it) ends the program, viewer included,
#    with status 0 and no failure reported.
# Stops only the processes it started.
set -euo pipefail

app_binary=$1
service_binary=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/session_cleanup.sh"
source "$(dirname "$0")/wait_until.sh"


"$service_binary" >"$work/service.out" 2>"$work/service.err" &
service_pid=$!
wait_until "$generous_seconds" '[[ -n $(sed -n "s/^ca-file: //p" "$work/service.out") ]]' ||
    fail "the demo service did not start"
root=$(sed -n 's/^root: //p' "$work/service.out")
ca_file=$(sed -n 's/^ca-file: //p' "$work/service.out")
account=$(sed -n 's/^account: //p' "$work/service.out")
password=$(sed -n 's/^password: //p' "$work/service.out")

"$app_binary" "$root" "$ca_file" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!

# The id of the window named $1 once it is mapped; nothing while there is none.
window_id() {
    local info
    info=$(xwininfo -name "$1" 2>/dev/null) && [[ $info == *"Map State: IsViewable"* ]] &&
        sed -n 's/.*Window id: \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$info"
}
window=
wait_until "$generous_seconds" 'window=$(window_id "QEL Tools"); [[ -n $window ]]' || fail "no window named \"QEL Tools\""
# Without a window manager nobody hands out the input focus: take it.
xdotool windowfocus --sync "$window"
press() { xdotool key --delay 60 "$@"; }
bottom() { python3 "$here/window_content.py" "$1" | cut -d" " -f6; }
digest() { python3 "$here/window_digest.py" "$1"; }

wait_until "$generous_seconds" '(( $(bottom "$window") > 0 && $(bottom "$window") < 300 ))' || fail "no sign-in screen"
xdotool type --delay 40 "$account"; press Tab; xdotool type --delay 40 "$password"; press Tab space
wait_until "$generous_seconds" '(( $(bottom "$window") > 600 ))' || fail "the edit list was not shown"

# 1. The list spans the window less 20 px on either side, eight equal columns;
# the lines of text in the "Song" column are its heading, then the rows.
read -r width _ < <(python3 "$here/window_content.py" "$window")
column=$(( (width - 40) / 8 ))
song_left=$(( 20 + 2 * column ))
mapfile -t lines < <(python3 "$here/text_lines.py" "$window" $(( song_left + 4 )) $(( song_left + column - 4 )))
(( ${#lines[@]} >= 6 )) || fail "the list's rows were not found (lines: ${lines[*]})"
row_y() { awk '{print int(($1 + $2) / 2)}' <<<"${lines[$(( $1 + 1 ))]}"; }

# Viewable windows that no window manager would frame: tooltips and menus.
popups() {
    xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-fA-F]*\) .*/\1/p' | while read -r id; do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        if grep -q "Map State: IsViewable" <<<"$info" && grep -q "Override Redirect State: yes" <<<"$info"; then
            echo "$id $(sed -n 's/^ *Width: //p' <<<"$info")"
        fi
    done
}
[[ -z $(popups) ]] || fail "a popup is open before the pointer moved: $(popups)"
# Row 3 is "Paper Moon ((Extended Mix))", wider than its cell.
xdotool mousemove --window "$window" $(( song_left + column / 2 )) "$(row_y 3)"
wait_until "$generous_seconds" '[[ -n $(popups) ]]' || fail "no tooltip appeared over a cut-off cell"
read -r _ tip_width < <(popups | head -n 1)
(( tip_width > column )) || fail "the tooltip ($tip_width px) is not wider than the cell ($column px)"
echo "tooltip over a cut-off cell: $tip_width px wide, the cell $column px"
xdotool mousemove --window "$window" $(( width / 2 )) 5
wait_until "$generous_seconds" '[[ -z $(popups) ]]' || fail "the tooltip stayed after the pointer left"

# 2. Enter on the first row opens its viewer.
# Focus gives the list a current row without selecting it; Down then Up
# selects the first row whichever it was.
press Down Up Return
viewer=
wait_until "$generous_seconds" 'viewer=$(window_id "Ocean Waves - Ocean (Remix)"); [[ -n $viewer ]]' || fail "no chart viewer opened"
xdotool windowfocus --sync "$viewer"
wait_until "$generous_seconds" '(( $(bottom "$viewer") > 0 ))' || fail "the viewer shows nothing"
# What the viewer shows once two readings in a row agree.
last=
steady() {
    local now
    now=$(digest "$viewer")
    [[ $now == "$last" ]] && return 0
    last=$now
    return 1
}
wait_until "$generous_seconds" steady || fail "the viewer keeps changing"
top=$last
press Next
wait_until "$generous_seconds" '[[ $(digest "$viewer") != "$top" ]]' || fail "Page Down did not scroll the notefield"
press Home
wait_until "$generous_seconds" '[[ $(digest "$viewer") == "$top" ]]' || fail "Home did not scroll back to the top"
echo "viewer opened by Enter, scrolled by Page Down and back by Home"
press Escape
wait_until "$generous_seconds" '[[ -z $(window_id "Ocean Waves - Ocean (Remix)") ]]' || fail "Esc did not close the viewer"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the viewer"
echo "viewer closed by Esc"

# 3. A double-click on row 2 opens its viewer; closing the main window ends
# the program.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" $(( song_left + column / 2 )) "$(row_y 2)" click --repeat 2 --delay 80 1
wait_until "$generous_seconds" '[[ -n $(window_id "Midnight Run - Night Drive") ]]' || fail "a double-click opened no viewer"
python3 "$here/send_wm_delete.py" "$window"
wait_until "$generous_seconds" '! kill -0 "$app_pid" 2>/dev/null' || fail "the program still runs after its window was closed"
status=0
wait "$app_pid" || status=$?
app_pid=
(( status == 0 )) || fail "the program exited with status $status"
if grep -q "^QEL Tools: .* failed" "$work/app.err"; then fail "the program reported a failure"; fi
echo "a close of the main window ended the program with its viewer open"
echo "PASS"
