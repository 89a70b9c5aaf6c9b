#!/bin/sh
# Enumeration speed of the linked answer-set solver, measured side by side in
# one run:
#   zivor --cmodels --pure -n 0   against   clingo 0
# on n independent choices (2^n answer sets), n = 10, 14, 16 and 18. Every
# command writes its answer sets to a file; each is run RUNS times (default 5),
# the runs alternating, and the medians, their ratio and the time per answer
# set are printed. The ratio should stay flat as the number of answer sets
# grows: the linked solver adds nothing per answer set to its search.
# Usage: bench/cmodels/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../paired_timing.sh"
bench_start "${1:-}" 5 cmbench clingo

printf '%-8s %10s %10s %7s %14s\n' answers zivor_s clingo_s ratio us/answer_zivor
for n in 10 14 16 18; do
  prog=$work/choices$n.lp
  i=1; : > "$prog"
  while [ "$i" -le "$n" ]; do echo "{p$i}." >> "$prog"; i=$((i + 1)); done
  expected=$((1 << n))
  rm -f "$work"/t.*
  r=0
  while [ "$r" -lt "$runs" ]; do
    timed "$work/t.z" "'$zivor' -q --cmodels --pure -n 0 '$prog'"; check "zivor --cmodels" "$expected"
    timed "$work/t.c" "clingo 0 '$prog'"; check "clingo" "$expected"
    r=$((r + 1))
  done
  z=$(median "$work/t.z"); c=$(median "$work/t.c")
  printf '%-8s %10.3f %10.3f %7.2f %14.1f\n' "$expected" "$z" "$c" "$(echo "$z / $c" | bc -l)" \
    "$(echo "$z * 1000000 / $expected" | bc -l)"
done
