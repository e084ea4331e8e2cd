# shellcheck shell=bash
# Sourced by the whole-program benchmarks. start_private_xvfb DIR starts an Xvfb of its own on a display the
# server picks itself, with no window manager, its log and display number in DIR; sets XVFB_PID, which the
# caller ends it by, and exports DISPLAY. Calls the caller's die when the server does not come up.
start_private_xvfb() {
    local dir=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 </dev/null &
    # shellcheck disable=SC2034 # the caller ends the server by it
    XVFB_PID=$!
    for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
    [ -s "$dir/display" ] || die "Xvfb did not start: $(cat "$dir/xvfb.log")"
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
}
