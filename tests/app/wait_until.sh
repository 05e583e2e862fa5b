# Sourced by the test scripts. wait_until SECONDS COMMAND... evaluates the
# command every tenth of a second until it succeeds; returns 1 once SECONDS
# have passed without success. Scripts wait on conditions this way, with
# deadlines far beyond what the busiest machine needs, never for a fixed time.
generous_seconds=60

wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until eval "$*"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
