#!/bin/sh
# -t 2 against -t 1, measured side by side in one run:
#   8 answer sets, each a 10-queens problem (5792 solutions): the Prolog
#     sessions solve two answer sets at a time (target at most 0.65x);
#   512 answer sets of two constraint variables each, one solution each:
#     many small problems (target no slower, at most 1x);
#   the answer-set side alone, --pure -n 0 on 4096 answer sets, on clasp
#     and on the linked solver (--cmodels), and a hard search for one answer
#     set (a random 3-SAT problem of 230 atoms at the threshold, which has
#     none): what -t 2 does for the search (no target: it is measured).
# Every command writes its output to a file; each is run RUNS times (default
# 5), the commands of a pair alternating, and the medians and their ratios
# are printed.
# Usage: bench/parallel/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../paired_timing.sh"
bench_start "${1:-}" 5 parallelbench swipl

cat > "$work/queens.lp" <<LP
cspdomain(fd).
1 { k(1..8) } 1.
row(1..10).
cspvar(q(R), 1, 10) :- row(R).
required(q(R1) != q(R2)) :- row(R1), row(R2), R1 < R2.
required(q(R1) + R2 - R1 != q(R2)) :- row(R1), row(R2), R1 < R2.
required(q(R1) - R2 + R1 != q(R2)) :- row(R1), row(R2), R1 < R2.
#show k/1.
LP
cat > "$work/small.lp" <<LP
cspdomain(fd).
1 { pick(1..512) } 1.
cspvar(x, 0, 1024). cspvar(y, 0, 1024).
required(x = K) :- pick(K).
required(y = x + 1).
LP
cat > "$work/pure.lp" <<LP
{ p(1..12) }.
LP
# 980 clauses of three literals over 230 atoms, each clause a constraint
# that its three literals are not all false.
awk 'BEGIN { srand(5); n = 230; print "{ x(1.." n ") }.";
  for (c = 0; c < 980; c++) {
    line = ":- ";
    for (k = 0; k < 3; k++) {
      v = int(rand() * n) + 1;
      line = line (k ? ", " : "") (rand() < 0.5 ? "" : "not ") "x(" v ")";
    }
    print line ".";
  } }' > "$work/sat.lp"

# pair NAME FILE ANSWERS OPTIONS TARGET: OPTIONS with -t 2 against -t 1,
# each run printing ANSWERS answer sets.
pair() {
  r=0
  while [ "$r" -lt "$runs" ]; do
    timed "$work/one" "'$zivor' -q -t 1 $4 '$work/$2'"; check "-t 1" "$3"
    timed "$work/two" "'$zivor' -q -t 2 $4 '$work/$2'"; check "-t 2" "$3"
    r=$((r + 1))
  done
  one=$(median "$work/one"); two=$(median "$work/two")
  printf '%-40s %10.3f %10.3f %7.2f %8s\n' "$1" "$two" "$one" \
    "$(echo "$two / $one" | bc -l)" "$5"
  rm -f "$work/one" "$work/two"
}

printf '%-40s %10s %10s %7s %8s\n' case t2_s t1_s ratio target
pair "8 x 10-queens" queens.lp 5792 "-n 0" "<= 0.65"
pair "512 small answer sets" small.lp 512 "-n 0" "<= 1"
pair "answer sets only, clasp" pure.lp 4096 "--pure -n 0" "-"
pair "answer sets only, linked solver" pure.lp 4096 "--pure -n 0 --cmodels" "-"
pair "hard search for one answer set, clasp" sat.lp 0 "--pure -n 1" "-"
