#!/bin/sh
# Constraint answer sets in the Prolog session, measured side by side in one
# run:
#   zivor -q -n 0 on N answer sets of two constraint variables each
#     against one SWI-Prolog run solving the same N problems in turn
#     (N = 512: target at most 4x; N = 2048: at most 5x);
#   zivor -q -n 0 --cputime 60 on 128 such answer sets
#     against the same zivor run without a budget (target at most 1.3x).
# Every command writes its output to a file; each is run RUNS times (default
# 7), the commands of a pair alternating, and the medians and their ratios
# are printed.
# Usage: bench/session/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../paired_timing.sh"
bench_start "${1:-}" 7 sessionbench swipl

# One of n problems is chosen: x = k and y = x + 1, one solution each.
program_lp() {
  cat <<LP
cspdomain(fd).
1 { pick(1..$1) } 1.
cspvar(x, 0, $(($1 * 2))). cspvar(y, 0, $(($1 * 2))).
required(x = K) :- pick(K).
required(y = x + 1).
LP
}
# The same n problems solved one after another by one SWI-Prolog run.
program_pl() {
  cat <<PL
:- use_module(library(clpfd)).
main :- forall(between(1, $1, K),
  ( [X, Y] ins 0..$(($1 * 2)), X #= K, Y #= X + 1, label([X, Y]),
    write(K-X-Y), nl )), halt.
PL
}
# Fails the benchmark when the last SWI-Prolog run solved other than $1 problems.
check_pl() {
  got=$(grep -c -- '-' "$work/out" || true)
  [ "$got" -eq "$1" ] || { echo "swipl solved $got problems, not $1" >&2; exit 1; }
}

printf '%-40s %10s %10s %7s %8s\n' case zivor_s base_s ratio target
for n in 512 2048; do
  program_lp "$n" > "$work/p$n.lp"
  program_pl "$n" > "$work/p$n.pl"
  r=0
  while [ "$r" -lt "$runs" ]; do
    timed "$work/z$n" "'$zivor' -q -n 0 '$work/p$n.lp'"; check "zivor" "$n"
    timed "$work/s$n" "swipl -g main '$work/p$n.pl'"; check_pl "$n"
    r=$((r + 1))
  done
  z=$(median "$work/z$n"); s=$(median "$work/s$n")
  target=4; [ "$n" -eq 2048 ] && target=5
  printf '%-40s %10.3f %10.3f %7.2f %8s\n' "$n answer sets vs one swipl run" "$z" "$s" \
    "$(echo "$z / $s" | bc -l)" "<= $target"
done

program_lp 128 > "$work/p128.lp"
r=0
while [ "$r" -lt "$runs" ]; do
  timed "$work/b128" "'$zivor' -q -n 0 --cputime 60 '$work/p128.lp'"; check "zivor --cputime" 128
  timed "$work/u128" "'$zivor' -q -n 0 '$work/p128.lp'"; check "zivor" 128
  r=$((r + 1))
done
b=$(median "$work/b128"); u=$(median "$work/u128")
printf '%-40s %10.3f %10.3f %7.2f %8s\n' "128 answer sets, --cputime 60 vs none" "$b" "$u" \
  "$(echo "$b / $u" | bc -l)" "<= 1.3"
