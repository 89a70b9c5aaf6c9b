#!/bin/sh
# Start-up-and-solve time of a trivial constraint problem: through the
# front end "sicstus -l" (saved state), through the front end loaded from its
# sources, and as a bare swipl run of the same program.
# Usage: bench/prolog/run.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-21}
helpers=$(cd "$build/libexec/zivor" && pwd)
work=$(mktemp -d /tmp/zivor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

cat > "$work/trivial.pl" <<'PL'
:- use_module(library(clpfd)).
:- X in 1..3, Y in 1..3, X #< Y, labeling([], [X, Y]), write(X-Y), nl.
:- halt.
PL

# median_ms CMD...: median wall time and median CPU time (user + system) of
# RUNS runs, in milliseconds; the CPU time depends less on the machine's load.
median_ms() {
  : > "$work/times"
  i=0
  while [ $i -lt "$runs" ]; do
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" > "$work/out" 2>&1 < /dev/null
    grep -qx '1-2' "$work/out" || { echo "wrong result from: $*" >&2; cat "$work/out" >&2; exit 1; }
    cat "$work/time" >> "$work/times"
    i=$((i + 1))
  done
  wall=$(awk '{ print $1 * 1000 }' "$work/times" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  cpu=$(awk '{ print ($2 + $3) * 1000 }' "$work/times" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  echo "$wall ms wall, $cpu ms CPU"
}

state=$(median_ms "$helpers/sicstus" -l "$work/trivial.pl")
sources=$(median_ms swipl --no-tty "$helpers/prolog/frontend.pl" --dialect=sicstus -l "$work/trivial.pl")
bare=$(median_ms swipl --no-tty "$work/trivial.pl")

echo "median of $runs runs, trivial clpfd problem"
echo "sicstus -l (saved state):   $state"
echo "front end from its sources: $sources"
echo "bare swipl, same program:   $bare"
echo "$state $bare" | awk '{ printf "ratio sicstus -l / bare swipl: %.2f wall, %.2f CPU\n", $1 / $7, $4 / $10 }'
