#!/usr/bin/env bash
# wine-answers.sh [PROGRAM.exe]
# How long the Windows window keeps other programs waiting while files come and go in its open folder: starts
# PROGRAM (default BUILD/win32/vespran.exe) under Wine on a private Xvfb with no window manager, through
# window-answers.exe (bench/win32/WindowAnswers.cpp), which sends the window a WM_NULL by SendMessageTimeoutW
# every 20 ms for the whole run, and prints each case's longest answer against its goal of 100 ms.
#   burst        BURST files named as models made one by one in the open folder by a Linux program beside
#                Wine (touch, as fast as it goes), then removed (rm)
#   burst-wine   the same made and removed by a Windows program under Wine (window-answers.exe itself)
# Env: CASES="burst burst-wine" BURST=10000 BUILD=build/windows LINUX_BUILD=build/default (its make-folder)
#      KEEP_LOG=1 (keep each case's figures); the Wine folder (BUILD/bench-wine-answers/wine-prefix) is kept
set -euo pipefail
if [ "$(id -u)" = 0 ] && [ -z "${WINE_ANSWERS_ALONE:-}" ] && command -v unshare >/dev/null; then
    WINE_ANSWERS_ALONE=1 exec unshare --mount --propagation private -- "$0" "$@"
fi
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/windows}")
LINUX_BUILD=$(readlink -f -- "${LINUX_BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/win32/vespran.exe}")
CASES=${CASES:-burst burst-wine}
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

# Wine finds the mount a path lies on by a stat of every mount point in the mount table, so a FUSE file system
# anywhere on the machine that does not answer (another program's, a test's) holds up every Windows program.
# As root the run has a mount table of its own, without the machine's FUSE mounts (detached there only).
if [ -n "${WINE_ANSWERS_ALONE:-}" ]; then
    awk '$3 ~ /^fuse\./ { print $2 }' /proc/mounts | while read -r mount; do umount -l -c "$mount" || true; done
else
    while read -r _ mount type _; do
        case $type in fuse.*) timeout 2 stat -- "$mount" >/dev/null 2>&1 ||
            echo "note: $mount ($type) does not answer a stat: Wine's programs wait on it" >&2 ;;
        esac
    done </proc/mounts
fi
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

# burst CASE MAKE REMOVE BY: BURST files made in a folder of one model by the step MAKE, then removed by REMOVE
burst() {
    local dir=$WORK/folder/$1
    "$LINUX_BUILD/bench/make-folder" "$dir" 1 >/dev/null
    printf '%s\n' "select File1 0" "wait 1000" "phase made" "$2" "settle 3000" "phase removed" "$3" "settle 3000" |
        answer "$1" "$dir" || return 1
    judge "$1" made "$BURST files made in the open folder by $4"
    judge "$1" removed "$BURST files removed from the open folder by $4"
}
# handoffs NAME COMMAND...: in the background, for each COMMAND in turn, waits for the Windows side's handoff
# file $RT/NAME-<i>, runs the command, and answers with $RT/NAME-<i>.done.
handoffs() {
    local name=$1
    shift
    (
        i=0
        for command in "$@"; do
            while [ ! -e "$RT/$name-$i" ]; do sleep 0.001; done
            sh -c "$command"
            touch "$RT/$name-$i.done"
            i=$((i + 1))
        done
    ) &
}
case_burst() {
    local names="cd '$WORK/folder/burst' && seq -f burst-%.0f.mdl 0 $((BURST - 1)) | xargs"
    handoffs burst "$names touch" "$names rm"
    local ended=$!
    burst burst "handoff $(winepath -w "$RT/burst-0")" "handoff $(winepath -w "$RT/burst-1")" "a Linux program" ||
        { kill "$ended" 2>/dev/null; return 1; }
    wait "$ended"
}
case_burst_wine() {
    burst burst-wine "files make $BURST" "files remove $BURST" "a Windows program"
    echo "burst-wine: $BURST made in $(figure burst-wine files_make_ms) ms, removed in $(figure burst-wine files_remove_ms) ms"
}

failed=()
for c in $CASES; do
    echo "== $c"
    "case_${c//-/_}" || failed+=("$c")
done
[ ${#failed[@]} = 0 ] || die "could not run: ${failed[*]}"
