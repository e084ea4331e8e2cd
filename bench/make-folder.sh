#!/usr/bin/env bash
# make-folder.sh DIR COUNT
# Fills DIR (created; must be empty or absent) with COUNT entries, for entry i:
#   i % 10 == 0   model file m<i>.<ext>, 4268 bytes, int32 LE 12 at 4256 (marker)
#                 and int32 LE i at 4264 (Distance); ext cycles mdl, MDL, mdl, Mdl
#                 (so 5% ".mdl", 2.5% ".MDL", 2.5% ".Mdl")
#   i % 100 == 55 a subfolder d<i>; every other one is named d<i>.mdl (a trap:
#                 a folder whose name matches *.mdl)
#   i % 100 == 33 trap file t<i>.mdl.bak (4 bytes)
#   otherwise     tiny file f<i>.dat (4 bytes)
# Prints the counts. Uses python3 (a plain loop; 100,000 entries take about 6 s).
set -euo pipefail
[ $# -eq 2 ] || { awk 'NR > 1 && !/^#/ { exit } NR > 1 { print }' "$0" >&2; exit 2; }
DIR=$1 COUNT=$2
[[ $COUNT =~ ^[0-9]+$ ]] || { echo "COUNT must be a number" >&2; exit 2; }
mkdir -p -- "$DIR"
[ -z "$(ls -A -- "$DIR")" ] || { echo "error: $DIR is not empty" >&2; exit 2; }
python3 - "$DIR" "$COUNT" <<'EOF'
import os, struct, sys
d, n = sys.argv[1], int(sys.argv[2])
fl = os.O_WRONLY | os.O_CREAT | os.O_EXCL
head = bytes(4256)
c = {"mdl": 0, "MDL": 0, "Mdl": 0, "dirs": 0, "dirs named *.mdl": 0, "traps *.mdl.bak": 0, "other files": 0}
for i in range(n):
    if i % 10 == 0:
        ext = ("mdl", "MDL", "mdl", "Mdl")[(i // 10) % 4]
        data = head + struct.pack("<iii", 12, 0, i)            # 4256 + 12 = 4268 bytes
        name = "m%06d.%s" % (i, ext)
        c[ext] += 1
    elif i % 100 == 55:
        if (i // 100) % 2:
            os.mkdir(os.path.join(d, "d%06d.mdl" % i)); c["dirs named *.mdl"] += 1
        else:
            os.mkdir(os.path.join(d, "d%06d" % i))
        c["dirs"] += 1
        continue
    elif i % 100 == 33:
        name, data = "t%06d.mdl.bak" % i, b"trap"; c["traps *.mdl.bak"] += 1
    else:
        name, data = "f%06d.dat" % i, b"data"; c["other files"] += 1
    fd = os.open(os.path.join(d, name), fl, 0o644)
    os.write(fd, data)
    os.close(fd)
print("%s: %d entries; model files: %d .mdl, %d .MDL, %d .Mdl (all marker 12); %s" % (
    d, n, c["mdl"], c["MDL"], c["Mdl"],
    ", ".join("%s %d" % (k, v) for k, v in c.items() if k not in ("mdl", "MDL", "Mdl"))))
EOF
