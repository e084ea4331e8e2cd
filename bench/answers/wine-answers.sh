#!/usr/bin/env bash
# wine-answers.sh [PROGRAM.exe]
# How long the Windows window keeps other programs waiting while files come and go in its open folder: starts
# PROGRAM (default BUILD/win32/vespran.exe) under Wine on a private Xvfb with no window manager, through
# window-answers.exe (bench/win32/WindowAnswers.cpp), which sends the window a WM_NULL by SendMessageTimeoutW
# every 20 ms for the whole run, and prints each case's longest answer against its goal of 100 ms.
#   burst   BURST files made one by one in the open folder, as fast as Wine makes them, then removed
# Env: CASES="burst" BURST=10000 BUILD=build/windows LINUX_BUILD=build/default (its make-folder)
#      KEEP_LOG=1 (keep each case's figures); the Wine folder (BUILD/bench-wine-answers/wine-prefix) is kept
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/windows}")
LINUX_BUILD=$(readlink -f -- "${LINUX_BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/win32/vespran.exe}")
CASES=${CASES:-burst}
BURST=${BURST:-10000}
WORK=$BUILD/bench-wine-answers
TOOL=$BUILD/bench/win32/window-answers.exe
RT=$WORK/session
XVFB_PID=
SERVER_UP=

for tool in Xvfb wine wineserver winepath; do
    command -v "$tool" >/dev/null || die "$tool not found (scripts/install-deps)"
done
if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran window-answers; else bench_tools "$BUILD" window-answers; fi
bench_tools "$LINUX_BUILD" make-folder
[ -f "$PROGRAM" ] || die "not built: $PROGRAM"

cleanup() {
    if [ -n "$SERVER_UP" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; fi
    if [ -z "${KEEP_LOG:-}" ]; then rm -rf "$RT"; fi
    rm -rf "$WORK/folder"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

rm -rf "$RT" "$WORK/folder"
mkdir -p "$RT/logs"
start_private_xvfb "$RT"
export WINEPREFIX=$WORK/wine-prefix
# shellcheck source=SCRIPTDIR/../../tests/support/wine-env
source "$ROOT/tests/support/wine-env"
SERVER_UP=1
wineserver -p
wine wineboot --init </dev/null >"$RT/wineboot.log" 2>&1 || die "wineboot failed: $(tail -n 5 "$RT/wineboot.log")"

echo "program $PROGRAM"
echo "display $DISPLAY, $(wine --version 2>/dev/null), $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg), a WM_NULL every 20 ms"

# answer CASE DIR [PING_MS [READY_S]] < STEPS: runs the program in DIR through the steps; its figures go to
# $RT/logs/CASE.
answer() {
    local name=$1 dir=$2
    shift 2
    cat >"$RT/logs/$name.steps"
    local status=0
    wine "$TOOL" "$(winepath -w "$PROGRAM")" "$(winepath -w "$dir")" "$(winepath -w "$RT/logs/$name.steps")" "$@" \
        </dev/null >"$RT/logs/$name" 2>"$RT/logs/$name.err" || status=$?
    tr -d '\r' <"$RT/logs/$name" >"$RT/logs/$name.txt" && mv "$RT/logs/$name.txt" "$RT/logs/$name"
    [ "$status" = 0 ] || { echo "$name: $(cat "$RT/logs/$name.err")" >&2; return 1; }
}
figure() { sed -n "s/^$2=//p" "$RT/logs/$1"; }
judge() {
    local max over pings
    max=$(figure "$1" "$2.max_ms") over=$(figure "$1" "$2.over_100ms") pings=$(figure "$1" "$2.pings")
    echo "$1, $2: $pings pings, median $(figure "$1" "$2.median_ms") ms, longest $max ms, over 100 ms $over, unanswered $(figure "$1" "$2.unanswered")"
    goal "$(awk -v m="${max:-NA}" 'BEGIN { print m == "NA" ? "NA" : m / 100 }')" 1 "Windows: $3: longest answer (${max:-none} ms) against 100 ms"
}

case_burst() {
    local dir=$WORK/folder/burst
    "$LINUX_BUILD/bench/make-folder" "$dir" 1 >/dev/null
    printf '%s\n' "select File1 0" "wait 1000" "phase made" "files make $BURST" "wait 5000" \
        "phase removed" "files remove $BURST" "wait 5000" | answer burst "$dir" || return 1
    echo "burst: $BURST made in $(figure burst files_make_ms) ms, removed in $(figure burst files_remove_ms) ms"
    judge burst made "$BURST files made in the open folder"
    judge burst removed "$BURST files removed from the open folder"
}

failed=()
for c in $CASES; do
    echo "== $c"
    "case_${c//-/_}" || failed+=("$c")
done
[ ${#failed[@]} = 0 ] || die "could not run: ${failed[*]}"
