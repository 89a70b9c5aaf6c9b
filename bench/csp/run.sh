#!/bin/sh
# Time per printed solution of zivor on constraint problems (all 92 solutions
# of 8 queens, all schedules of a job-shop instance), against one bare run of
# the Prolog front end on the same translated program, and the time spent in
# translation by pelvane and by the Prolog translator.
#   bench/csp/run.sh [BUILD-DIR [INSTANCE...]]
#   (default: build, and the instances queens8 and jobshop)
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
[ $# -gt 0 ] && shift
instances=${*:-queens8 jobshop}
zivor=$build/bin/zivor
helpers=$build/libexec/zivor
PATH=$PATH:$helpers
work=$(mktemp -d /tmp/bench-csp-XXXXXX)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { awk "BEGIN { print $2 - $1 }"; }
calc() { awk "BEGIN { print $1 }"; }
# median of the elapsed times of running "$@" three times
median3() {
  for i in 1 2 3; do
    t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now); elapsed "$t0" "$t1"
  done | sort -n | sed -n 2p
}

cat > "$work/queens8.lp" <<'LP'
cspdomain(fd).
col(1..8).
cspvar(q(I), 1, 8) :- col(I).
required(all_different([q/1])).
required(q(I) - q(J) != J - I) :- col(I), col(J), I < J.
required(q(I) - q(J) != I - J) :- col(I), col(J), I < J.
LP
cat > "$work/jobshop.lp" <<'LP'
cspdomain(fd).
task(1..5).
dur(1, 2). dur(2, 3). dur(3, 2). dur(4, 1). dur(5, 2).
use(1, 1). use(2, 2). use(3, 1). use(4, 2). use(5, 1).
cspvar(st(T), 0, 6) :- task(T).
required(st(T) + D <= 8) :- dur(T, D).
required(cumulative([st/1], [dur/2], [use/2], 2)).
LP

# The facts of the program's answer set, as the translation step reads them.
facts() {
  "$zivor" --preparse-only "$1" > "$work/pre.lp" 2>/dev/null
  gringo --output=smodels "$work/pre.lp" | clasp 2>/dev/null > "$work/asp.txt" || true
  tarnex -a < "$work/asp.txt" | sed "s/\"/'/g" > "$2"
}

prolog_translation() {
  cat "$1" "$src/src/prolog/trans.pl" "$src/src/prolog/exec.pl" "$src/src/prolog/lorv.pl" \
    > "$work/trans-in.pl"
  echo "?- translate_batch." >> "$work/trans-in.pl"
  sicstus -l "$work/trans-in.pl"
}

bench() {
  name=$1
  facts "$work/$name.lp" "$work/$name.facts"
  pelvane -4 "$work/$name.facts" > "$work/$name.pl"
  { cat "$src/src/prolog/exec.pl"
    printf "lorv_prolog_stack_load(no).\nlorv_prolog_stack_save(no).\n"
    printf "lorv_prolog_stack_type(single).\n?- batch(sicstus).\n"; } >> "$work/$name.pl"
  n=$("$zivor" -n 0 --tarnex "$work/$name.lp" 2>/dev/null | grep -c endmodel || true)
  quick=$(median3 "$zivor" -n 0 "$work/$name.lp")
  slow=$(median3 "$zivor" -n 0 --no-quick-trans "$work/$name.lp")
  combined=$(median3 "$zivor" -n 0 --no-separate-translation-step "$work/$name.lp")
  bare=$(median3 sicstus -l "$work/$name.pl")
  tq=$(median3 pelvane -4 "$work/$name.facts")
  tp=$(median3 prolog_translation "$work/$name.facts")
  printf "%s: %d solutions\n" "$name" "$n"
  printf "  zivor, quick separate translation : %6.3f s total, %6.4f s per solution\n" \
    "$quick" "$(calc "$quick / $n")"
  printf "  zivor, Prolog translator          : %6.3f s total, %6.4f s per solution\n" \
    "$slow" "$(calc "$slow / $n")"
  printf "  zivor, combined translation       : %6.3f s total, %6.4f s per solution\n" \
    "$combined" "$(calc "$combined / $n")"
  printf "  bare front-end run of the program : %6.4f s (floor per solution)\n" "$bare"
  printf "  translation by pelvane            : %6.4f s (%.2f%% of the quick run)\n" \
    "$tq" "$(calc "100 * $tq / $quick")"
  printf "  translation by the Prolog system  : %6.4f s (%.2f%% of its run)\n" \
    "$tp" "$(calc "100 * $tp / $slow")"
}

for i in $instances; do bench "$i"; done
