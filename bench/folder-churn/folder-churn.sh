#!/usr/bin/env bash
# folder-churn.sh [PROGRAM]
# How the Linux window answers while its folder keeps changing: starts PROGRAM (default
# build/default/app/vespran) in a folder of ENTRIES entries under a private Xvfb with no window manager,
# changes the folder RATE times a second for SECONDS seconds, pings the window every 100 ms, and prints the
# answers' latencies and the program's memory at the start and the end (see bench/x11/churnping.c). Made twice: as
# is, and with every inotify instance of the program's user held by a helper for the whole run.
# Env: ENTRIES=1000000 SECONDS=60 RATE=20 RUNS=1 (runs of each mode) MODES="plain exhausted"
#      READY_WAIT=30 (s to wait for the window's first answer) BUILD=build/default
#      BENCH_UID=64999 (run as root: the uid the program and the helper run as) KEEP_DATA=1 (keep the folder)
set -euo pipefail
# bash counts SECONDS up from what the environment gave it: read it before anything else.
RUN_SECONDS=$(printenv SECONDS || echo 60)
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/app/vespran}")
ENTRIES=${ENTRIES:-1000000} RATE=${RATE:-20} RUNS=${RUNS:-1} MODES=${MODES:-plain exhausted}
READY_WAIT=${READY_WAIT:-30}
WORK=$BUILD/bench-folder-churn
DATA=$BUILD/bench-data
FOLDER=$DATA/entries-$ENTRIES
TOOL=$BUILD/bench/churnping
RT=$WORK/session
XVFB_PID=

if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran churnping make-folder; else bench_tools "$BUILD" churnping make-folder; fi
[ -x "$PROGRAM" ] || die "not built: $PROGRAM"

# As root the program runs as an unprivileged uid of its own: exhausting inotify then takes the instances of
# that uid alone, not those of every other program root runs on this machine.
as_user=()
if [ "$(id -u)" = 0 ]; then
    uid=${BENCH_UID:-64999}
    as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups --)
    if pgrep -u "$uid" >/dev/null; then die "uid $uid already runs processes: set BENCH_UID to an unused one"; fi
else
    uid=$(id -u)
    case " $MODES " in *" exhausted "*)
        echo "note: not root: the exhausted run takes every inotify instance of $(id -un) for its length" >&2 ;;
    esac
fi

cleanup() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$RT"
    if [ -z "${KEEP_DATA:-}" ] && [ -d "$FOLDER" ]; then
        echo "removing $FOLDER" >&2
        rm -rf "$FOLDER" "$FOLDER.made"
        rmdir "$DATA" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$WORK"

# The folder, made once and kept while KEEP_DATA is set, by the uid the program runs as, which changes it.
if [ ! -e "$FOLDER.made" ]; then
    rm -rf "$FOLDER"
    mkdir -p "$DATA"
    chown "$uid" "$DATA"
    "${as_user[@]}" "$BUILD/bench/make-folder" "$FOLDER" "$ENTRIES" >&2 || die "cannot make $FOLDER"
    touch "$FOLDER.made"
fi

# A private Xvfb on a display it picks itself; the session's runtime folder and HOME in the build tree.
rm -rf "$RT"
mkdir -p "$RT/home"
chown -R "$uid" "$RT"
chmod 700 "$RT"
start_private_xvfb "$RT"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$RT HOME=$RT/home DBUS_SESSION_BUS_ADDRESS=unix:path=$RT/no-bus
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

echo "program $PROGRAM"
echo "folder  $FOLDER ($ENTRIES entries), $RATE changes/s for $RUN_SECONDS s, a ping every 100 ms"
echo "display $DISPLAY, uid $uid, $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "inotify: max_user_instances $(cat /proc/sys/fs/inotify/max_user_instances), max_user_watches $(cat /proc/sys/fs/inotify/max_user_watches)"

for mode in $MODES; do
    flag=()
    [ "$mode" = exhausted ] && flag=(-x)
    for ((run = 1; run <= RUNS; run++)); do
        out=$RT/run.out
        status=0
        "${as_user[@]}" "$TOOL" -C "$FOLDER" -r "$RATE" -d "$RUN_SECONDS" -w "$READY_WAIT" "${flag[@]}" -- "$PROGRAM" \
            >"$out" 2>"$RT/run.err" || status=$?
        [ "$status" = 0 ] || die "$mode run $run failed: $(cat "$RT/run.err")"
        awk -v mode="$mode" -v run="$run" -v wait="$READY_WAIT" -F= '{ v[$1] = $2 }
            END {
                ready = v["ready_ms"] == "none" ? "no answer within " wait " s" : v["ready_ms"] " ms"
                printf "%s run %d: ready %s; %d pings over %d changes (%s failed): median %s ms, 95%% %s ms, max %s ms; over 250 ms %d, over 1 s %d, unanswered %d\n",
                    mode, run, ready, v["pings"], v["changes"], v["changes_failed"], v["median_ms"], v["p95_ms"], v["max_ms"],
                    v["over_250ms"], v["over_1s"], v["unanswered"]
                if ("inotify_taken" in v) printf "  inotify instances taken by the helper: %s (then: %s)\n", v["inotify_taken"], v["inotify_stop"]
                printf "  memory: RSS %.1f -> %.1f MB, Pss %.1f -> %.1f MB, RssAnon %.1f -> %.1f MB (peak RSS %.1f MB)\n",
                    v["rss_start_kb"] / 1024, v["rss_end_kb"] / 1024, v["pss_start_kb"] / 1024, v["pss_end_kb"] / 1024,
                    v["anon_start_kb"] / 1024, v["anon_end_kb"] / 1024, v["hwm_end_kb"] / 1024
                n = split(v["anon_tenths_kb"], tenth, ",")
                series = ""
                for (i = 1; i <= n; i++) series = series sprintf("%s%.1f", i > 1 ? " " : "", tenth[i] / 1024)
                printf "  RssAnon after each tenth of the run: %s MB\n", series
                # Memory may rise and fall with each change (a folder read again takes memory for a while and gives
                # it back), so the highest of the second half of the run, its end included, is set against the
                # highest of the first half.
                first = later = 0
                for (i = 1; i <= n; i++) if (i <= n / 2) { if (tenth[i] > first) first = tenth[i] } else if (tenth[i] > later) later = tenth[i]
                if (v["anon_end_kb"] > later) later = v["anon_end_kb"]
                grow = later - first
                # Each goal as a ratio to its limit: the largest answer (an unanswered ping counts with its wait)
                # against 250 ms, and the growth against what is allowed, 2% of the first half or 1 MB.
                answer = v["max_ms"] / 250
                allowed = 0.02 * first > 1024 ? 0.02 * first : 1024
                growth = n > 1 ? grow / allowed : 99
                printf "goal %-6s %7.2fx  at most %5.2fx  %s\n", (answer <= 1 && v["pings"] > 0) ? "met" : "MISSED", answer, 1,
                    sprintf("folder churn, %s, run %d: largest answer (%s ms) against 250 ms", mode, run, v["max_ms"])
                printf "goal %-6s %7.2fx  at most %5.2fx  %s\n", (growth <= 1) ? "met" : "MISSED", growth, 1,
                    sprintf("folder churn, %s, run %d: RssAnon growth (%+.1f MB) against 2%% or 1 MB", mode, run, grow / 1024)
            }' "$out"
    done
done
