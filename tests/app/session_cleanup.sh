# Sourced by the Xvfb test scripts: a scratch folder $work, `fail` to end the
# script with a message and what the program and the service wrote, and on
# exit the program ($app_pid) and the demo service ($service_pid) stopped, if
# they still run, and the folder removed, keeping the script's exit status.
# Only the processes the script started are stopped.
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

# Ends the script with status 1 after "FAIL: <message>" and the program's
# stderr and the service's output, where the script kept them in $work.
fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/app.err ]] && sed 's/^/  app stderr: /' "$work/app.err" >&2
    [[ -f $work/service.out ]] && sed 's/^/  service: /' "$work/service.out" >&2
    exit 1
}
