#!/bin/sh
# Benchmark of plain answer-set enumeration and of the answer-set reader.
#
#   bench/asp/run.sh [build-dir]      (default: build, next to this script's repo)
#
# 1. zivor --pure -n 0 against clingo 0 on programs with 2^k answer sets
#    (k independent choices), k = 6, 8, 10: times, ratio, time per answer set.
# 2. The same runs against the bare sum of the solver and tarnex runs zivor
#    makes: every step is replayed with the same denials by the shell alone.
# 3. tarnex on one answer set of one million atoms: time and peak memory,
#    against one of a thousand atoms (the reader's memory does not grow).
set -eu

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
zivor=$build/bin/zivor
tarnex=$build/libexec/zivor/tarnex
for f in "$zivor" "$tarnex"; do
  [ -x "$f" ] || { echo "missing $f: build the project first" >&2; exit 1; }
done
for c in clingo gringo clasp; do
  command -v "$c" >/dev/null || { echo "missing $c" >&2; exit 1; }
done

work=$(mktemp -d /tmp/zivor-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }
per() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", 1000 * t / n }'; }

echo "== zivor --pure -n 0 against clingo 0 =="
printf '%-8s %-8s %10s %10s %8s %12s %14s %10s\n' \
  "choices" "models" "zivor s" "clingo s" "ratio" "ms/model" "bare cmds s" "overhead"
for k in 6 8 10; do
  prog=$work/choices$k.lp
  printf 'n(1..%d).\n{ on(X) } :- n(X).\n' "$k" > "$prog"

  t0=$(now)
  "$zivor" -q --pure -n 0 --save-search-state "$work/state$k" "$prog" > "$work/zivor$k.out"
  t1=$(now)
  clingo 0 "$prog" > "$work/clingo$k.out" || true   # exit status 30: all models found
  t2=$(now)
  models=$(grep -c '^Answer:' "$work/zivor$k.out")
  cmodels=$(grep -c '^Answer:' "$work/clingo$k.out")
  [ "$models" = "$cmodels" ] || echo "warning: zivor found $models answer sets, clingo $cmodels" >&2

  # Replay of the commands of every step: the solver on the denials so far
  # followed by the ground program, and tarnex on its answer set.
  gringo --output=smodels "$prog" > "$work/ground$k"
  grep -v '^+-+-+-+-$' "$work/state$k" > "$work/denials$k"
  ndenials=$(wc -l < "$work/denials$k")
  t3=$(now)
  i=0
  while [ "$i" -le "$ndenials" ]; do
    head -n "$i" "$work/denials$k" | cat - "$work/ground$k" > "$work/input"
    clasp < "$work/input" > "$work/asp_mod" || true
    [ "$i" -lt "$ndenials" ] && "$tarnex" -n < "$work/asp_mod" > "$work/atoms"
    i=$((i + 1))
  done
  t4=$(now)

  tz=$(elapsed "$t0" "$t1"); tc=$(elapsed "$t1" "$t2"); tb=$(elapsed "$t3" "$t4")
  printf '%-8s %-8s %10s %10s %8s %12s %14s %10s\n' "$k" "$models" "$tz" "$tc" \
    "$(ratio "$tz" "$tc")" "$(per "$tz" "$models")" "$tb" "$(ratio "$tz" "$tb")"
done
echo "(overhead: zivor's time over the bare replay of its solver and tarnex runs)"

echo
echo "== tarnex on one answer set of 10^3 and 10^6 atoms =="
for atoms in 1000 1000000; do
  awk -v n="$atoms" 'BEGIN {
    print "Answer: 1"
    for (i = 1; i <= n; i++) printf "item(%d,\"a b\") ", i
    print ""; print "SATISFIABLE" }' > "$work/big"
  size=$(wc -c < "$work/big")
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$tarnex" -n < "$work/big" 2> "$work/time" > "$work/atoms"
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time")
  else
    t0=$(now); "$tarnex" -n < "$work/big" > "$work/atoms"; t1=$(now)
    rss="(no /usr/bin/time)"; secs=$(elapsed "$t0" "$t1")
  fi
  lines=$(wc -l < "$work/atoms")
  echo "atoms $atoms: input $size bytes, $lines atom lines, time $secs, peak RSS $rss kB"
done
