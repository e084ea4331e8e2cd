#!/usr/bin/env bash
# make-folder.sh DIR COUNT
# Fills DIR (made; must be empty or absent) with COUNT entries, one in ten a model file and one in a hundred a
# folder, as the benchmarks' large folders are made (see bench/MakeFolder.cpp, the build's make-folder).
# BUILD=build/default names the build whose make-folder runs; it is brought up to date first.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=SCRIPTDIR/common.sh
source "$ROOT/bench/common.sh"
BUILD=$(readlink -f -- "${BUILD:-$ROOT/build/default}")
bench_tools "$BUILD" make-folder
exec "$BUILD/bench/make-folder" "$@"
