# shellcheck shell=bash
# Sourced by the whole-program benchmarks: what they share besides the tools the build makes.

die() { echo "error: $*" >&2; exit 2; }

# bench_tools BUILD TARGET...: brings the build's TARGETs up to date (the build decides what is stale).
bench_tools() {
    local build=$1
    shift
    [ -f "$build/CMakeCache.txt" ] || die "$build is not configured (cmake --preset default, or --preset windows)"
    cmake --build "$build" --target "$@" >"${BENCH_LOG:-/dev/null}" 2>&1 ||
        die "cannot build $* in $build: $(tail -n 20 "${BENCH_LOG:-/dev/null}")"
}

# start_private_xvfb DIR starts an Xvfb of its own on a display the server picks itself, with no window
# manager, its log and display number in DIR; sets XVFB_PID, which the caller ends it by, and exports DISPLAY.
start_private_xvfb() {
    local dir=$1
    command -v Xvfb >/dev/null || die "Xvfb not found (Debian package xvfb)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 </dev/null &
    # shellcheck disable=SC2034 # the caller ends the server by it
    XVFB_PID=$!
    for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.05; done
    [ -s "$dir/display" ] || die "Xvfb did not start: $(cat "$dir/xvfb.log")"
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY
}

# make_large_folder BUILD FOLDER COUNT: the folder of COUNT entries (bench/MakeFolder.cpp), made once; it stays
# until the caller removes it (with FOLDER.made).
make_large_folder() {
    [ -e "$2.made" ] && return 0
    rm -rf "$2"
    "$1/bench/make-folder" "$2" "$3" >&2 || die "cannot make $2"
    touch "$2.made"
}

# stdin: one number per line ("NA" and blank lines skipped) -> "median min max"; $1: printf format
stats() {
    grep -v -e '^NA$' -e '^$' | sort -g | awk -v f="${1:-%.1f}" '{ a[NR] = $1 }
        END { if (!NR) { print "NA NA NA"; exit }
              m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
              printf f " " f " " f "\n", m, a[1], a[NR] }'
}

# goal RATIO LIMIT WHAT: the line every benchmark gives for a figure with a goal, which bench/check-goals reads;
# a RATIO of NA (nothing to measure: the window never went) is a miss.
goal() {
    awk -v r="$1" -v l="$2" -v what="$3" 'BEGIN {
        printf "goal %-6s %7sx  at most %5.2fx  %s\n", (r != "NA" && r + 0 <= l + 0) ? "met" : "MISSED",
            r == "NA" ? "NA" : sprintf("%.2f", r), l, what }'
}
