#!/usr/bin/env bash
# compare-startup.sh [PROGRAM.exe]
# Start-up of the Windows program (default build/windows/win32/vespran.exe) against a stock Windows-API window
# with the same ten controls (StockWindow.cpp), both under Wine on a private Xvfb with no window manager, in an
# empty folder and in a folder of ENTRIES entries; and how long the program takes to open that folder against
# one FindFirstFileExW pass over it (FolderPass.cpp) in the same Wine.
# Each round starts, in turn: the program and the stock window in the empty folder, both in the large folder,
# and the pass over the large folder; N rounds after WARMUP uncounted ones, with Wine's server kept running
# across them. Each start is timed by mapwait (bench/x11/mapwait.c): ready_ms is the answer to a _NET_WM_PING sent
# right after the first map of the window, which Wine's X11 driver gives from the window's thread once its
# messages are read. Opening the folder is the program's start-up in the large folder less its start-up in the
# empty one, taken within each round.
# The program's window and the stock window are told from others by their class, which Wine names after the
# program file: the process that shows a window need not be the wine that was started (with Debian's 32-bit
# Wine installed, its loader hands a 64-bit program to a process of its own).
# The tools are the build's: the stock window and the pass from BUILD (the windows preset), mapwait and
# make-folder from LINUX_BUILD (the default preset), each brought up to date first.
# Env: N=11 WARMUP=1 ENTRIES=100000 SETTLE=1.0 (s after ready before memory is read) BUILD=build/windows
#      LINUX_BUILD=build/default KEEP_LOG=1 (keep each start's figures in BUILD/bench-win32-floor/session/runs)
#      KEEP_DATA=1 (keep the large folder for the next run; the Wine folder is always kept)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
# shellcheck source=SCRIPTDIR/../common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/windows}")
LINUX_BUILD=$(readlink -f -- "${LINUX_BUILD:-$ROOT/build/default}")
PROGRAM=$(readlink -f -- "${1:-$BUILD/win32/vespran.exe}")
N=${N:-11} WARMUP=${WARMUP:-1} ENTRIES=${ENTRIES:-100000} SETTLE=${SETTLE:-1.0}
WORK=$BUILD/bench-win32-floor
RT=$WORK/session
STOCK=$BUILD/bench/win32-floor/stock-window.exe
PASS=$BUILD/bench/win32-floor/folder-pass.exe
MAPWAIT=$LINUX_BUILD/bench/mapwait
EMPTY=$WORK/empty
LARGE=$WORK/entries-$ENTRIES
XVFB_PID=
SERVER_UP=

for tool in Xvfb wine wineserver; do
    command -v "$tool" >/dev/null || die "$tool not found (scripts/install-deps)"
done
if [ -z "${1:-}" ]; then bench_tools "$BUILD" vespran stock-window folder-pass; else bench_tools "$BUILD" stock-window folder-pass; fi
bench_tools "$LINUX_BUILD" mapwait make-folder
[ -f "$PROGRAM" ] || die "not built: $PROGRAM"
mkdir -p "$WORK"

cleanup() {
    if [ -n "$SERVER_UP" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; fi
    if [ -z "${KEEP_LOG:-}" ]; then rm -rf "$RT"; fi
    if [ -z "${KEEP_DATA:-}" ]; then rm -rf "$LARGE" "$LARGE.made"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The folders, made here and removed at the end unless KEEP_DATA is set.
mkdir -p "$EMPTY"
[ -z "$(ls -A "$EMPTY")" ] || die "$EMPTY is not empty"
make_large_folder "$LINUX_BUILD" "$LARGE" "$ENTRIES"

# A private Xvfb on a display it picks itself.
rm -rf "$RT"
mkdir -p "$RT/runs"
start_private_xvfb "$RT"

# The Wine folder of this benchmark, in the build tree and kept for the next run; its server runs until the end.
export WINEPREFIX=$WORK/wine-prefix
# shellcheck source=SCRIPTDIR/../../tests/support/wine-env
source "$ROOT/tests/support/wine-env"
SERVER_UP=1
wineserver -p
wine wineboot --init </dev/null >"$RT/wineboot.log" 2>&1 || die "wineboot failed: $(tail -n 5 "$RT/wineboot.log")"

echo "program $PROGRAM"
echo "stock   $STOCK"
echo "folders $EMPTY (empty), $LARGE ($ENTRIES entries)"
echo "display $DISPLAY, $(wine --version 2>/dev/null), rounds $N (+$WARMUP warm-up), settle $SETTLE s, $(nproc) cpus, load $(cut -d' ' -f1-3 /proc/loadavg)"

start() { # NAME EXE DIR -> appends "map paint ready rss hwm pss cpu win" to $RT/runs/NAME
    local out
    out=$("$MAPWAIT" -q -n "$(basename "$2")" -C "$3" -s "$SETTLE" -t 60 -- wine "$2") || die "$1: no window"
    awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
           print v["map_ms"], v["paint_ms"], v["ready_ms"], v["rss_kb"], v["hwm_kb"], v["pss_kb"], v["cpu_ms"], v["win"] }' \
        <<<"$out" >>"$RT/runs/$1"
}
pass() {
    (cd "$LARGE" && wine "$PASS") >>"$RT/runs/pass" 2>"$RT/pass.err" || die "folder-pass failed: $(cat "$RT/pass.err")"
}

round() {
    start program-empty "$PROGRAM" "$EMPTY"
    start stock-empty "$STOCK" "$EMPTY"
    start program-large "$PROGRAM" "$LARGE"
    start stock-large "$STOCK" "$LARGE"
    pass
}
for ((i = 1; i <= WARMUP; i++)); do round; done
for f in "$RT"/runs/*; do : >"$f"; done
for ((i = 1; i <= N; i++)); do
    round
    printf '.' >&2
done
echo >&2

col() { awk -v c="$2" -v s="${3:-1}" '{ print $c == "NA" ? "NA" : $c / s }' "$RT/runs/$1"; }
ratio() { paste -d' ' "$RT/runs/$1" "$RT/runs/$2" | awk -v c="$3" '$(c + 8) > 0 { printf "%.5f\n", $c / $(c + 8) }'; }
diff_col() { paste -d' ' "$RT/runs/$1" "$RT/runs/$2" | awk -v c="$3" '{ printf "%.2f\n", $c - $(c + 8) }'; }

printf '%-22s %20s %20s %8s %16s\n' "" "program, median" "stock, median" ratio "ratio min-max"
for folder in empty large; do
    for m in "3 ready_ms 1" "4 rss_MB 1024" "6 pss_MB 1024" "7 cpu_ms 1"; do
        read -r c name scale <<<"$m"
        read -r a amin amax < <(col "program-$folder" "$c" "$scale" | stats)
        read -r b bmin bmax < <(col "stock-$folder" "$c" "$scale" | stats)
        read -r r rmin rmax < <(ratio "program-$folder" "stock-$folder" "$c" | stats %.2f)
        printf '%-22s %20s %20s %7sx %16s\n' "$folder $name" "$a [$amin-$amax]" "$b [$bmin-$bmax]" "$r" "$rmin-$rmax"
    done
done
read -r open omin omax < <(diff_col program-large program-empty 3 | stats)
read -r floor fmin fmax < <(sed 's/.*pass_ms=//' "$RT/runs/pass" | stats)
read -r n_seen < <(sed -n 's/^entries=\([0-9]*\).*/\1/p' "$RT/runs/pass" | head -n 1)
echo
echo "opening the $ENTRIES-entry folder (ready there less ready in the empty folder, per round): $open ms [$omin-$omax]"
echo "one FindFirstFileExW pass over it ($n_seen entries): $floor ms [$fmin-$fmax]"
goal "$(awk -v o="$open" -v f="$floor" 'BEGIN { print o / f }')" 1.5 "Windows: opening the $ENTRIES-entry folder against one pass over it"
read -r r _ < <(ratio program-empty stock-empty 3 | stats %.3f)
goal "$r" 1.1 "Windows: ready in the empty folder against the stock window"
sizes() { cut -d' ' -f8 "$RT/runs/$1" | sort -u | paste -sd,; }
echo "windows: program $(sizes program-empty), stock $(sizes stock-empty)"
