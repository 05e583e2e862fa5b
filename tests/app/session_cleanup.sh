# Sourced by the Xvfb test scripts: a scratch folder $work, and on exit the
# program ($app_pid) and the demo service ($service_pid) stopped, if they still
# run, and the folder removed, keeping the script's exit status. Only the
# processes the script started are stopped.
work=$(mktemp -d)
service_pid=
app_pid=

cleanup() {
    local status=$?
    for pid in $app_pid $service_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
