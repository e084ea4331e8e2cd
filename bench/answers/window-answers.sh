#!/usr/bin/env bash
# window-answers.sh [PROGRAM]
# How long the Linux window keeps the user waiting while the file system is slow to answer: starts PROGRAM
# (default BUILD/app/vespran) under a private Xvfb with no window manager, drives it through each case below
# with answerping (bench/x11/answerping.cpp), which pings the window every 20 ms for the whole run, and prints
# each case's longest answer against its goal of 100 ms.
#   send-dd     a model clicked, then SEND 15 times, one a second, while `dd bs=1M count=DD_MB conv=fsync`
#               writes to the same disk again and again (the window's answers with dd alone are shown too)
#   open-large  a folder of ENTRIES entries opened from Dir1 (its row chosen with End, opened with Return)
#   read-again  the program started in that folder, stopped (SIGSTOP) while more files are made in it than
#               the watch's queue holds (fs.inotify.max_queued_events + 1000), so that the watch loses count
#               and the folder is read again once the program goes on; the same once more with them removed
#   burst       BURST files named as models made one by one in the open folder, as fast as they can be, then
#               removed
#   slow        on a file system whose every call takes 5 s (the test support's stalling-fs, `delay any *
#               5000`): its folder opened from Dir1, a model clicked, SEND, and EXIT while a click's read is
#               under way (the window gone within 100 ms); each waited for until the window answers again
#   stalled     the same on one whose calls never answer (`stall any *`), each held HOLD seconds and then
#               released, and EXIT while a click's read is held
# Env: CASES="send-dd open-large read-again burst slow stalled" ENTRIES=1000000 BURST=10000 DD_MB=4000 SENDS=15
#      HOLD=10 (s a held call is held) SLOW_LIMIT=120 (s a step on the slow file system is waited for at most)
#      SHOTS=1 (a screenshot at the end of each case, kept with KEEP_LOG)
#      BUILD=build/default (its answerping, make-folder and stalling-fs are brought up to date; PROGRAM may be
#      another build's) KEEP_DATA=1 (keep the large folder for the next run; one kept by an earlier run stays)
#      KEEP_LOG=1 (keep each case's figures)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
# shellcheck source=SCRIPTDIR/answers-common.sh
source "$HERE/answers-common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/app/vespran}")
CASES=${CASES:-send-dd open-large read-again burst slow stalled}
ENTRIES=${ENTRIES:-1000000} BURST=${BURST:-10000} DD_MB=${DD_MB:-4000} SENDS=${SENDS:-15}
HOLD=${HOLD:-10} SLOW_LIMIT=${SLOW_LIMIT:-120}
WORK=$BUILD/bench-window-answers
DATA=$BUILD/bench-data
PARENT=$DATA/parent-$ENTRIES
LARGE=$PARENT/entries-$ENTRIES
TOOL=$BUILD/bench/answerping
STALLING_FS=$BUILD/tests/support/stalling-fs MAKE_FOLDER=$BUILD/bench/make-folder SYSTEM=Linux
RT=$WORK/session
XVFB_PID=
MADE_LARGE= # the large folder was made by this run, which removes it unless KEEP_DATA is set

tools=(answerping make-folder)
case " $CASES " in *" slow "* | *" stalled "*) tools+=(stalling-fs) ;; esac
if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran "${tools[@]}"; else bench_tools "$BUILD" "${tools[@]}"; fi
[ -x "$PROGRAM" ] || die "not built: $PROGRAM"

cleanup() {
    unmount_stalling
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -f "$WORK/dd.out"
    if [ -z "${KEEP_LOG:-}" ]; then rm -rf "$RT"; fi
    rm -rf "$WORK/folder"
    if [ -z "${KEEP_DATA:-}" ] && [ -n "$MADE_LARGE" ]; then
        echo "removing $PARENT" >&2
        rm -rf "$PARENT"
        rmdir "$DATA" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

rm -rf "$RT" "$WORK/folder"
mkdir -p "$RT/home" "$RT/logs"
chmod 700 "$RT"
start_private_xvfb "$RT"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$RT HOME=$RT/home DBUS_SESSION_BUS_ADDRESS=unix:path=$RT/no-bus
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

echo "program $PROGRAM"
echo "display $DISPLAY, $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg), a ping every 20 ms"

# answer CASE DIR [ANSWERPING OPTION...] < STEPS: runs the program in DIR through the steps; its figures go to
# $RT/logs/CASE, and the case's line of figures is printed.
answer() {
    local name=$1 dir=$2
    shift 2
    local status=0
    { cat; [ -z "${SHOTS:-}" ] || echo "run import -window root '$RT/logs/$name.png'"; } |
        "$TOOL" -C "$dir" "$@" -- "$PROGRAM" >"$RT/logs/$name" 2>"$RT/logs/$name.err" || status=$?
    [ "$status" = 0 ] || { echo "$name: $(cat "$RT/logs/$name.err")" >&2; return 1; }
}

case_send_dd() {
    local dir=$WORK/folder/send last=$((1000 + SENDS))
    one_model "$dir"
    {
        echo "click File1 20 6"
        echo "wait 500"
        echo "phase dd"
        echo "spawn while :; do dd if=/dev/zero of='$WORK/dd.out' bs=1M count=$DD_MB conv=fsync status=none; done"
        echo "wait 5000"
        echo "phase send"
        for ((i = 1; i <= SENDS; i++)); do
            echo "click Text1"
            echo "key ctrl+a"
            echo "type $((1000 + i))"
            echo "click Command2"
            echo "wait 1000"
        done
        echo "reap"
    } | answer send-dd "$dir" -g 30 || return 1
    rm -f "$WORK/dd.out"
    judge send-dd dd "dd alone"
    judge send-dd send "SEND while dd writes $DD_MB MB to the same disk"
    local got
    got=$(distance "$dir/m000000.mdl")
    [ "$got" = "$last" ] || { echo "send-dd: the model holds $got, not the last value sent, $last" >&2; return 1; }
}

large_folder() {
    [ -e "$PARENT/made" ] && return 0
    rm -rf "$PARENT"
    mkdir -p "$PARENT"
    MADE_LARGE=1
    "$BUILD/bench/make-folder" "$LARGE" "$ENTRIES" >&2 || die "cannot make $LARGE"
    touch "$PARENT/made"
}

case_open_large() {
    large_folder
    # Dir1's last row is the parent's only subfolder, the large one.
    printf '%s\n' "click Dir1" "wait 300" "phase open" "key End Return" "settle 3000" | answer open-large "$PARENT" || return 1
    judge open-large open "opening the $ENTRIES-entry folder"
}

case_read_again() {
    large_folder
    local queue over
    queue=$(cat /proc/sys/fs/inotify/max_queued_events)
    over=$((queue + 1000))
    printf '%s\n' "wait 500" "stop" "files make $LARGE $over" "phase made" "cont" "settle 3000" \
        "stop" "files remove $LARGE $over" "phase removed" "cont" "settle 3000" | answer read-again "$LARGE" -w 120 || return 1
    echo "read-again: the watch's queue holds $queue events; $over files made, then removed, while the program was stopped"
    judge read-again made "the $ENTRIES-entry folder read again after the watch lost count ($over files made)"
    judge read-again removed "the $ENTRIES-entry folder read again after the watch lost count ($over files removed)"
}

case_burst() {
    local dir=$WORK/folder/burst
    one_model "$dir"
    printf '%s\n' "click File1 20 6" "wait 500" "phase made" "files make $dir $BURST" "settle 3000" \
        "phase removed" "files remove $dir $BURST" "settle 3000" | answer burst "$dir" -g 30 || return 1
    echo "burst: $BURST made in $(figure burst files_make_ms) ms, removed in $(figure burst files_remove_ms) ms"
    judge burst made "$BURST files made in the open folder"
    judge burst removed "$BURST files removed from the open folder"
}

case_slow() { on_stalling slow slow; }
case_stalled() { on_stalling stalled stalled; }
# on_stalling CASE KIND: see stalling_steps in answers-common.sh
on_stalling() {
    stalling_folder "$1"
    stalling_steps "$2" run "key End Return" "click File1 20 6" \
        "click Text1"$'\n'"key ctrl+a"$'\n'"type 4321" "click Command2" "click File1 20 18" exit |
        { printf '%s\n' "click Dir1" "wait 300"; cat; } | answer "$1" "$CASE_FOLDER" -g 2 || { unmount_stalling; return 1; }
    judge_stalling "$1" "$2" "$CASE_FOLDER/share"
}

failed=()
for c in $CASES; do
    echo "== $c"
    "case_${c//-/_}" || failed+=("$c")
done
[ ${#failed[@]} = 0 ] || die "could not run: ${failed[*]}"
