#!/usr/bin/env bash
# compare-startup.sh [PROGRAM]
# Start-up of the Linux program (default build/default/app/vespran) against a stock Qt window of the same size
# with the same ten controls in the same places (StockWindow.cpp, the build's stock-window), on a private Xvfb
# with no window manager, in an empty folder and in a folder of ENTRIES entries (one in ten a model file).
# In each folder the two start by turns (program, stock window, program, ...), WARMUP pairs uncounted, then
# PAIRS_EMPTY and PAIRS_LARGE pairs. Each start is timed by mapwait (bench/x11/mapwait.c): ready_ms is the
# answer to a _NET_WM_PING sent right after the window's first map, which the toolkit gives from its event
# loop, so once the window is up and answering; memory is read SETTLE s after that. Prints each program's
# medians, the median and range of the pairs' ratios, and each goal: ready in the empty folder at most 1.1
# times the stock window's, in the large folder at most 0.5 times, and the RSS at most 1.1 times in both.
# Env: PAIRS_EMPTY=21 PAIRS_LARGE=11 WARMUP=1 ENTRIES=100000 SETTLE=1.0 BUILD=build/default
#      KEEP_LOG=1 (keep each start's figures in BUILD/bench-startup/session/runs) KEEP_DATA=1 (keep the folder)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/app/vespran}")
PAIRS_EMPTY=${PAIRS_EMPTY:-21} PAIRS_LARGE=${PAIRS_LARGE:-11} WARMUP=${WARMUP:-1}
ENTRIES=${ENTRIES:-100000} SETTLE=${SETTLE:-1.0}
WORK=$BUILD/bench-startup
RT=$WORK/session
STOCK=$BUILD/bench/stock-window
MAPWAIT=$BUILD/bench/mapwait
EMPTY=$WORK/empty
DATA=$BUILD/bench-data
LARGE=$DATA/entries-$ENTRIES
XVFB_PID=

if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran stock-window mapwait make-folder; else bench_tools "$BUILD" stock-window mapwait make-folder; fi
[ -x "$PROGRAM" ] || die "not built: $PROGRAM"

cleanup() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; fi
    if [ -z "${KEEP_LOG:-}" ]; then rm -rf "$RT"; fi
    if [ -z "${KEEP_DATA:-}" ]; then
        rm -rf "$LARGE" "$LARGE.made"
        rmdir "$DATA" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$EMPTY" "$DATA"
[ -z "$(ls -A "$EMPTY")" ] || die "$EMPTY is not empty"
make_large_folder "$BUILD" "$LARGE" "$ENTRIES"

# A private Xvfb; the session's runtime folder and HOME in the build tree, and no session bus, the same for both.
rm -rf "$RT"
mkdir -p "$RT/runs" "$RT/home"
chmod 700 "$RT"
start_private_xvfb "$RT"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$RT HOME=$RT/home DBUS_SESSION_BUS_ADDRESS=unix:path=$RT/no-bus
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING

echo "program $PROGRAM"
echo "stock   $STOCK"
echo "folders $EMPTY (empty), $LARGE ($ENTRIES entries)"
echo "display $DISPLAY, pairs $PAIRS_EMPTY and $PAIRS_LARGE (+$WARMUP warm-up), settle $SETTLE s, $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"

start() { # NAME PROGRAM DIR -> appends "map paint ready rss hwm pss cpu win" to $RT/runs/NAME
    local out
    out=$("$MAPWAIT" -q -C "$3" -s "$SETTLE" -t 60 -- "$2") || die "$1: no window"
    awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
           print v["map_ms"], v["paint_ms"], v["ready_ms"], v["rss_kb"], v["hwm_kb"], v["pss_kb"], v["cpu_ms"], v["win"] }' \
        <<<"$out" >>"$RT/runs/$1"
}
pairs() { # FOLDER-NAME DIR COUNT
    local i
    for ((i = 1; i <= WARMUP; i++)); do start warmup "$PROGRAM" "$2"; start warmup "$STOCK" "$2"; done
    for ((i = 1; i <= $3; i++)); do
        start "program-$1" "$PROGRAM" "$2"
        start "stock-$1" "$STOCK" "$2"
        printf '.' >&2
    done
}
pairs empty "$EMPTY" "$PAIRS_EMPTY"
pairs large "$LARGE" "$PAIRS_LARGE"
echo >&2

col() { awk -v c="$2" -v s="${3:-1}" '{ print $c == "NA" ? "NA" : $c / s }' "$RT/runs/$1"; }
ratio() { paste -d' ' "$RT/runs/$1" "$RT/runs/$2" | awk -v c="$3" '$c != "NA" && $(c + 8) > 0 { printf "%.5f\n", $c / $(c + 8) }'; }

printf '%-22s %20s %20s %8s %16s\n' "" "program, median" "stock, median" ratio "ratio min-max"
for folder in empty large; do
    for m in "3 ready_ms 1" "2 paint_ms 1" "4 rss_MB 1024" "6 pss_MB 1024" "7 cpu_ms 1"; do
        read -r c name scale <<<"$m"
        read -r a amin amax < <(col "program-$folder" "$c" "$scale" | stats)
        read -r b bmin bmax < <(col "stock-$folder" "$c" "$scale" | stats)
        read -r r rmin rmax < <(ratio "program-$folder" "stock-$folder" "$c" | stats %.2f)
        printf '%-22s %20s %20s %7sx %16s\n' "$folder $name" "$a [$amin-$amax]" "$b [$bmin-$bmax]" "$r" "$rmin-$rmax"
    done
done
sizes() { cut -d' ' -f8 "$RT/runs/$1" | sort -u | paste -sd,; }
echo "windows: program $(sizes program-empty), stock $(sizes stock-empty)"
echo
median_ratio() { ratio "$1" "$2" "$3" | stats %.5f | cut -d' ' -f1; }
goal "$(median_ratio program-empty stock-empty 3)" 1.1 "Linux: ready in the empty folder against the stock window"
goal "$(median_ratio program-large stock-large 3)" 0.5 "Linux: ready in the $ENTRIES-entry folder against the stock window"
goal "$(median_ratio program-empty stock-empty 4)" 1.1 "Linux: RSS in the empty folder against the stock window"
goal "$(median_ratio program-large stock-large 4)" 1.1 "Linux: RSS in the $ENTRIES-entry folder against the stock window"
