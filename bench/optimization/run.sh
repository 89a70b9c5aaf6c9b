#!/bin/sh
# Ranked optimisation against the bare tool, measured side by side in one run:
#   zivor --pure -n 0             against   clingo 0 --opt-mode=enum
#   zivor --cmodels --pure -n 0   against   clingo 0 --opt-mode=enum
# on a #minimize program with N answer sets (default 1001), all of them
# printed best first by zivor, and enumerated with their costs by clingo.
# Every command writes its answer sets to a file; each is run RUNS times
# (default 7), the runs alternating, and the medians and their ratios are
# printed. Also -n 10 (the ten best) against the same clingo run.
# Usage: bench/optimization/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../paired_timing.sh"
bench_start "${1:-}" 7 optbench clingo
n=${N:-1001}

prog=$work/minimize.lp
# One of n items is chosen; item i costs i at the higher priority, and
# n + 1 - i at the lower one.
cat > "$prog" <<LP
1 { x(1..$n) } 1.
#minimize { I@2,I : x(I) }.
#minimize { $n + 1 - I@1,I : x(I) }.
LP
r=0
while [ "$r" -lt "$runs" ]; do
  timed "$work/t.ext" "'$zivor' -q --pure -n 0 '$prog'"; check "zivor --pure" "$n"
  [ "$(sed -n 2p "$work/out")" = "Stable Model: x(1) " ] || { echo "zivor: x(1) is not first" >&2; exit 1; }
  timed "$work/t.cl" "clingo 0 --opt-mode=enum '$prog'"; check "clingo" "$n"
  timed "$work/t.lnk" "'$zivor' -q --cmodels --pure -n 0 '$prog'"; check "zivor --cmodels" "$n"
  timed "$work/t.ten" "'$zivor' -q --pure -n 10 '$prog'"; check "zivor -n 10" 10
  r=$((r + 1))
done
cl=$(median "$work/t.cl")
printf '%-8s %-30s %10s %10s %7s\n' answers path zivor_s clingo_s ratio
for pair in "ext external_-n_0" "lnk linked_-n_0" "ten external_-n_10"; do
  set -- $pair
  z=$(median "$work/t.$1")
  printf '%-8s %-30s %10.3f %10.3f %7.2f\n' "$n" "$2" "$z" "$cl" "$(echo "$z / $cl" | bc -l)"
done
