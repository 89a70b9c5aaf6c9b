#!/bin/sh
# zivor against one bare SWI-Prolog run on the same constraints, side by
# side, medians of three runs each:
#   - all solutions of n-queens (n = 8, 10) against one SWI-Prolog run
#     enumerating them (target: at most 3x);
#   - hundreds of constraint answer sets of one solution each against one
#     SWI-Prolog run solving the same problems in turn (target: at most 4x);
#   - generate and test (1,024 candidate answer sets, 8 feasible) against the
#     same program without its infeasible choices (target: at most 3x).
# Also the same zivor runs with --prolog-run-per-solution where that is not
# hopelessly slow, and the start-up of one Prolog run.
#   bench/csp/runs.sh [BUILD-DIR]
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
zivor=$build/bin/zivor
work=$(mktemp -d /tmp/bench-runs-XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }
# median of the elapsed seconds of three runs of "$@"
median3() {
  for i in 1 2 3; do
    t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now); calc "$t1 - $t0"; echo
  done | sort -n | sed -n 2p
}
row() {  # label, zivor seconds, baseline seconds, target
  printf "  %-44s %8.3f s  baseline %7.3f s  ratio %6.2f  (target <= %s)\n" \
    "$1" "$2" "$3" "$(calc "$2 / $3")" "$4"
}

queens_lp() {
  cat <<LP
cspdomain(fd).
col(1..$1).
cspvar(q(I), 1, $1) :- col(I).
required(all_different([q/1])).
required(q(I) - q(J) != J - I) :- col(I), col(J), I < J.
required(q(I) - q(J) != I - J) :- col(I), col(J), I < J.
LP
}
queens_pl() {
  cat <<PL
:- use_module(library(clpfd)).
queens(Qs) :- length(Qs, $1), Qs ins 1..$1, all_different(Qs), safe(Qs, 1),
  label(Qs).
safe([], _).
safe([Q|Qs], I) :- J is I + 1, apart(Qs, Q, I, J), safe(Qs, J).
apart([], _, _, _).
apart([Q|Qs], Q0, I, J) :- Q0 - Q #\\= J - I, Q0 - Q #\\= I - J,
  J1 is J + 1, apart(Qs, Q0, I, J1).
main :- forall(queens(Qs), (write(Qs), nl)), halt.
PL
}

# Answer sets of one solution each: one of K problems is chosen, each with
# a single solution (x + y = 3k, x - y = k).
many_lp() {
  cat <<LP
cspdomain(fd).
1 { pick(1..$1) } 1.
cspvar(x, 0, 100000). cspvar(y, 0, 100000).
required(x + y = 3 * K) :- pick(K).
required(x - y = K) :- pick(K).
LP
}
many_pl() {
  cat <<PL
:- use_module(library(clpfd)).
main :- forall(between(1, $1, K),
  ( [X, Y] ins 0..100000, X + Y #= 3 * K, X - Y #= K, label([X, Y]),
    write(K-X-Y), nl )), halt.
PL
}

# Generate and test: ten optional items; choosing any of the first seven
# makes the constraint problem infeasible.
gat_lp() {
  cat <<LP
cspdomain(fd).
item(1..10).
{ c(I) : item(I), I >= $1 }.
cspvar(y(I), 0, 3) :- c(I).
required(y(I) > 5) :- c(I), I <= 7.
required(y(I) >= 1) :- c(I).
LP
}

echo "n-queens, all solutions"
for n in 8 10; do
  queens_lp $n > "$work/q$n.lp"
  queens_pl $n > "$work/q$n.pl"
  z=$(median3 "$zivor" -q -n 0 "$work/q$n.lp")
  b=$(median3 swipl -g main "$work/q$n.pl")
  row "$n-queens ($("$zivor" -q -n 0 "$work/q$n.lp" | grep -c '^Answer') solutions)" "$z" "$b" 3
done
per=$(median3 "$zivor" -q -n 0 --prolog-run-per-solution "$work/q8.lp")
row "8-queens, --prolog-run-per-solution" "$per" "$(median3 swipl -g main "$work/q8.pl")" -

echo "many constraint answer sets of one solution each"
k=300
many_lp $k > "$work/many.lp"
many_pl $k > "$work/many.pl"
z=$(median3 "$zivor" -q -n 0 "$work/many.lp")
zc=$(median3 "$zivor" -q -n 0 --cmodels "$work/many.lp")
b=$(median3 swipl -g main "$work/many.pl")
row "$k answer sets" "$z" "$b" 4
row "$k answer sets, --cmodels" "$zc" "$b" 4
t0=$(now); "$zivor" -q -n 1 "$work/many.lp" > /dev/null; t1=$(now)
start=$(median3 swipl -x "$build/libexec/zivor/prolog/frontend.state" -- --dialect=sicstus)
printf "  one answer set: %.3f s; one start of the Prolog front end: %.3f s\n" \
  "$(calc "$t1 - $t0")" "$start"

echo "generate and test"
gat_lp 1 > "$work/gat.lp"
gat_lp 8 > "$work/feasible.lp"
z=$(median3 "$zivor" -q -n 0 "$work/gat.lp")
f=$(median3 "$zivor" -q -n 0 "$work/feasible.lp")
row "1024 candidates, 8 feasible" "$z" "$f" 3
