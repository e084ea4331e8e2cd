# shellcheck shell=bash
# Sourced by window-answers.sh and wine-answers.sh: reading and judging the figures the answer tools print
# (bench/x11/answerping.cpp, bench/win32/WindowAnswers.cpp), and the stalling test file system the cases run
# on. The sourcing script sets SYSTEM (the window's name in the goal lines), WORK (its working folder), RT (its
# session folder, with the figures in RT/logs), HOLD (how long a held call is held, in s), SLOW_LIMIT (how long
# a step on the slow file system is waited for at most, in s), and MAKE_FOLDER and
# STALLING_FS (the Linux build's make-folder and stalling-fs).

# figure CASE KEY: one value of the case's figures
figure() { sed -n "s/^$2=//p" "$RT/logs/$1"; }

# judge CASE PHASE WHAT: the phase's pings and answers, and its longest answer against 100 ms
judge() {
    local max over pings
    max=$(figure "$1" "$2.max_ms") over=$(figure "$1" "$2.over_100ms") pings=$(figure "$1" "$2.pings")
    echo "$1, $2: $pings pings, median $(figure "$1" "$2.median_ms") ms, longest $max ms, over 100 ms $over, unanswered $(figure "$1" "$2.unanswered")"
    goal "$(awk -v m="${max:-NA}" 'BEGIN { print m == "NA" ? "NA" : m / 100 }')" 1 "$SYSTEM: $3: longest answer (${max:-none} ms) against 100 ms"
}

# judge_gone CASE STEP WHAT: how long the window took to go after the ending step, against 100 ms
judge_gone() {
    local gone ended
    gone=$(figure "$1" "$2.window_gone_ms") ended=$(figure "$1" "$2.process_end_ms")
    within() { awk -v t="${1:--1}" 'BEGIN { if (t < 0) print "not within 30 s"; else print t " ms" }'; }
    echo "$1, $2: the window gone after $(within "$gone"), the process ended after $(within "$ended")"
    goal "$(awk -v g="${gone:--1}" 'BEGIN { print g < 0 ? "NA" : g / 100 }')" 1 "$SYSTEM: $3: the window gone ($(within "$gone")) against 100 ms"
}

# distance FILE: the Distance a model holds
distance() { od -An -tu4 -j4264 -N4 "$1" | tr -d ' '; }

# one_model DIR: a folder of one model, m000000.mdl
# shellcheck disable=SC2153 # set by the sourcing script
one_model() {
    rm -rf "$1"
    "$MAKE_FOLDER" "$1" 1 >/dev/null
}

FS_PID=
# mount_stalling MOUNTPOINT FOLDER: stalling-fs serving a copy of FOLDER on MOUNTPOINT, until unmount_stalling
mount_stalling() {
    mkdir -p "$1"
    "$STALLING_FS" "$1" "$2" >"$RT/stalling-fs.out" 2>&1 &
    FS_PID=$!
    for _ in $(seq 200); do grep -q '^mounted' "$RT/stalling-fs.out" && return 0; sleep 0.05; done
    die "stalling-fs did not mount: $(cat "$RT/stalling-fs.out")"
}
unmount_stalling() {
    if [ -n "$FS_PID" ]; then kill "$FS_PID" 2>/dev/null; wait "$FS_PID" 2>/dev/null || true; fi
    FS_PID=
}

# The stalling cases: a local folder whose only subfolder is the mount, which holds two models (rows 0 and 1
# of File1). The program, started in the local folder, opens the mount from Dir1, clicks the first model,
# sends 4321 and is ended while a click on the second is under way; each step with every call of the mount
# made slow (KIND slow: `delay any * 5000`) or held (KIND stalled: `stall any *`, released after HOLD s). A
# step is over once the file system has held no call for 6 s (the program has done what the step asked of
# it, whether the window waited for it or not; at most SLOW_LIMIT s) and the window answers again.
# stalling_folder CASE: makes the folders and mounts the file system; sets CASE_FOLDER to the local folder.
stalling_folder() {
    CASE_FOLDER=$WORK/folder/$1
    rm -rf "$CASE_FOLDER" "$CASE_FOLDER-models"
    one_model "$CASE_FOLDER-models"
    cp "$CASE_FOLDER-models/m000000.mdl" "$CASE_FOLDER-models/m000001.mdl"
    mount_stalling "$CASE_FOLDER/share" "$CASE_FOLDER-models"
}
# stalling_steps KIND RUN OPEN CLICK-FIRST TYPE SEND CLICK-SECOND EXIT: the steps of the case on the mount at
# CASE_FOLDER/share, each given in the tool's own words; RUN is the tool's step that runs a shell command on
# the Linux side and waits for it.
stalling_steps() {
    local kind=$1 run=$2 open=$3 first=$4 type=$5 send=$6 second=$7 end=$8 stalls=$CASE_FOLDER/share/.stalls
    local on="delay any * 5000"
    [ "$kind" = slow ] || on="stall any *"
    # The file system's control file lists each stall with what it holds; 60 polls a tenth of a second apart
    # that find nothing held are 6 s of quiet.
    local quiet="q=0 n=0; while [ \$q -lt 60 ] && [ \$n -lt $((SLOW_LIMIT * 10)) ]; do"
    quiet+=" if awk '\$3 > 0 { held = 1 } END { exit held }' '$stalls'; then q=\$((q + 1)); else q=0; fi;"
    quiet+=" n=\$((n + 1)); sleep 0.1; done"
    step() { # PHASE STEP: the step with the mount's calls slow or held meanwhile
        echo "$run echo '$on' > '$stalls'"
        printf '%s\n' "phase $1" "$2"
        [ "$kind" = slow ] || printf '%s\n' "wait $((HOLD * 1000))" "$run echo release > '$stalls'"
        printf '%s\n' "$run $quiet" "settle 1000 $SLOW_LIMIT"
    }
    step open "$open"
    step click "$first"
    echo "$type"
    step send "$send"
    echo "$run echo '$on' > '$stalls'"
    printf '%s\n' "phase exit" "$second" "wait 300" "$end"
}
# judge_stalling CASE KIND MOUNTPOINT: the case's figures against their goals, and what SEND wrote; unmounts
judge_stalling() {
    local got
    echo release >"$3/.stalls"
    got=$(distance "$3/m000000.mdl")
    unmount_stalling
    local what="every call taking 5 s"
    [ "$2" = slow ] || what="calls that never answer (held $HOLD s)"
    judge "$1" open "a folder opened on a file system with $what"
    judge "$1" click "a model clicked there"
    judge "$1" send "SEND there"
    judge_gone "$1" exit "EXIT there while a click's read is under way"
    [ "$got" = 4321 ] || { echo "$1: the model holds $got, not 4321" >&2; return 1; }
}
