#!/usr/bin/env bash
# wine-answers.sh [PROGRAM.exe]
# How long the Windows window keeps other programs waiting while files come and go in its open folder, and on
# file systems that answer late or never: starts PROGRAM (default BUILD/win32/vespran.exe) under Wine on a
# private Xvfb with no window manager, through window-answers.exe (bench/win32/WindowAnswers.cpp), which sends
# the window a WM_NULL by SendMessageTimeoutW every 20 ms for the whole run, and prints each case's longest
# answer against its goal of 100 ms.
#   burst        BURST files named as models made one by one in the open folder by a Linux program beside
#                Wine (touch, as fast as it goes), then removed (rm)
#   burst-wine   the same made and removed by a Windows program under Wine (window-answers.exe itself)
#   slow, stalled  as in window-answers.sh: a folder opened, a model clicked, SEND and EXIT on a file system
#                whose every call takes 5 s, and on one whose calls never answer (held HOLD s, then released)
# Env: CASES="burst burst-wine slow stalled" BURST=10000 HOLD=10 SLOW_LIMIT=120 (as in window-answers.sh)
#      BUILD=build/windows LINUX_BUILD=build/default (its make-folder and stalling-fs)
#      KEEP_LOG=1 (keep each case's figures); the Wine folder (BUILD/bench-wine-answers/wine-prefix) is kept
set -euo pipefail
if [ "$(id -u)" = 0 ] && [ -z "${WINE_ANSWERS_ALONE:-}" ] && command -v unshare >/dev/null; then
    WINE_ANSWERS_ALONE=1 exec unshare --mount --propagation private -- "$0" "$@"
fi
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
# shellcheck source=SCRIPTDIR/answers-common.sh
source "$HERE/answers-common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/windows}")
LINUX_BUILD=$(readlink -f -- "${LINUX_BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/win32/vespran.exe}")
CASES=${CASES:-burst burst-wine slow stalled}
BURST=${BURST:-10000} HOLD=${HOLD:-10} SLOW_LIMIT=${SLOW_LIMIT:-120}
WORK=$BUILD/bench-wine-answers
TOOL=$BUILD/bench/win32/window-answers.exe
SYSTEM=Windows MAKE_FOLDER=$LINUX_BUILD/bench/make-folder STALLING_FS=$LINUX_BUILD/tests/support/stalling-fs
RT=$WORK/session
XVFB_PID=
SERVER_UP=

for tool in Xvfb wine wineserver winepath; do
    command -v "$tool" >/dev/null || die "$tool not found (scripts/install-deps)"
done
if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran window-answers; else bench_tools "$BUILD" window-answers; fi
bench_tools "$LINUX_BUILD" make-folder stalling-fs
[ -f "$PROGRAM" ] || die "not built: $PROGRAM"

cleanup() {
    unmount_stalling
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
# $RT/logs/CASE. Meanwhile the Linux side does what each handoff step says (a shell command) when it comes.
answer() {
    local name=$1 dir=$2 steps=$RT/logs/$1.steps
    shift 2
    cat >"$steps"
    (
        for ((i = 0; ; i++)); do
            while [ ! -e "$steps.handoff-$i" ]; do sleep 0.01; done
            sh -c "$(cat "$steps.handoff-$i")" || echo "$name: handoff $i failed: $(cat "$steps.handoff-$i")" >&2
            touch "$steps.handoff-$i.done"
        done
    ) &
    local server=$! status=0
    wine "$TOOL" "$(winepath -w "$PROGRAM")" "$(winepath -w "$dir")" "$(winepath -w "$steps")" "$@" \
        </dev/null >"$RT/logs/$name" 2>"$RT/logs/$name.err" || status=$?
    kill "$server"
    wait "$server" 2>/dev/null || true
    tr -d '\r' <"$RT/logs/$name" >"$RT/logs/$name.txt" && mv "$RT/logs/$name.txt" "$RT/logs/$name"
    [ "$status" = 0 ] || { echo "$name: $(cat "$RT/logs/$name.err")" >&2; return 1; }
}

# burst CASE MAKE REMOVE BY: BURST files made in a folder of one model by the step MAKE, then removed by REMOVE
burst() {
    local dir=$WORK/folder/$1
    one_model "$dir"
    printf '%s\n' "select File1 0" "wait 1000" "phase made" "$2" "settle 3000" "phase removed" "$3" "settle 3000" |
        answer "$1" "$dir" || return 1
    judge "$1" made "$BURST files made in the open folder by $4"
    judge "$1" removed "$BURST files removed from the open folder by $4"
}
case_burst() {
    local names="cd '$WORK/folder/burst' && seq -f burst-%.0f.mdl 0 $((BURST - 1)) | xargs"
    burst burst "handoff $names touch" "handoff $names rm" "a Linux program"
}
case_burst_wine() {
    burst burst-wine "files make $BURST" "files remove $BURST" "a Windows program"
    echo "burst-wine: $BURST made in $(figure burst-wine files_make_ms) ms, removed in $(figure burst-wine files_remove_ms) ms"
}

case_slow() { on_stalling slow slow; }
case_stalled() { on_stalling stalled stalled; }
# on_stalling CASE KIND: see stalling_steps in answers-common.sh
on_stalling() {
    stalling_folder "$1"
    stalling_steps "$2" handoff "open Dir1" "select File1 0" \
        "type Text1 4321" "click Command2" "select File1 1" exit |
        answer "$1" "$CASE_FOLDER" || { unmount_stalling; return 1; }
    judge_stalling "$1" "$2" "$CASE_FOLDER/share"
}

failed=()
for c in $CASES; do
    echo "== $c"
    "case_${c//-/_}" || failed+=("$c")
done
[ ${#failed[@]} = 0 ] || die "could not run: ${failed[*]}"
