#!/bin/sh
# Plain enumeration against the bare tools, measured side by side in one run:
#   zivor --pure -n 0             against   gringo --output=smodels | clasp -n 0
#   zivor --cmodels --pure -n 0   against   clingo -n 0
# on n independent choices (2^n answer sets), n = 10 and 12. Every command
# writes its answer sets to a file; each is run RUNS times (default 7), the
# runs interleaved, and the medians and their ratios are printed.
# Usage: bench/enumeration/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../paired_timing.sh"
bench_start "${1:-}" 7 enumbench gringo clasp clingo

printf '%-7s %-30s %10s %10s %7s\n' answers path zivor_s bare_s ratio
for n in 10 12; do
  prog=$work/choices$n.lp
  i=1; : > "$prog"
  while [ "$i" -le "$n" ]; do echo "{p$i}." >> "$prog"; i=$((i + 1)); done
  expected=$((1 << n))
  rm -f "$work"/t.*
  r=0
  while [ "$r" -lt "$runs" ]; do
    timed "$work/t.ext" "'$zivor' -q --pure -n 0 '$prog'"; check "zivor --pure" "$expected"
    timed "$work/t.gc" "gringo --output=smodels '$prog' | clasp -n 0"; check "gringo | clasp" "$expected"
    timed "$work/t.lnk" "'$zivor' -q --cmodels --pure -n 0 '$prog'"; check "zivor --cmodels" "$expected"
    timed "$work/t.cl" "clingo -n 0 '$prog'"; check "clingo" "$expected"
    r=$((r + 1))
  done
  for pair in "ext gc external_vs_gringo|clasp" "lnk cl linked_vs_clingo"; do
    set -- $pair
    z=$(median "$work/t.$1"); b=$(median "$work/t.$2")
    printf '%-7s %-30s %10.3f %10.3f %7.2f\n' "$expected" "$3" "$z" "$b" "$(echo "$z / $b" | bc -l)"
  done
done
