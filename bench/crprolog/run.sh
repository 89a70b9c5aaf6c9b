#!/bin/sh
# CR-Prolog programs (examples/crprolog), measured side by side in one run:
#   zivor -n 0 EXAMPLE                 the hand-over: sorvane's rounds served by one zivor
#   sorvane, a zivor per round         the rounds as separate solver processes
#   sorvane, --cpsolver per round      as before: also a Prolog process per solution
#   the rounds run directly            each round's grounder and solver call, run one
#                                      after another without sorvane
#   bare gringo | clasp per round      the answer-set part of the rounds only (a floor)
# The rounds are those that sorvane runs on the example: they are recorded
# once by a grounder and a solver that keep copies of what they are given.
# Each command runs RUNS times (default 7), the runs alternating; the medians
# and their ratios to the rounds run directly are printed.
# Usage: bench/crprolog/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../..
build=$(cd "${1:-$src/build}" && pwd)
zivor=$build/bin/zivor
sorvane=$build/libexec/zivor/sorvane
runs=${RUNS:-7}
[ -x "$zivor" ] && [ -x "$sorvane" ] || { echo "no zivor or sorvane in $build" >&2; exit 1; }
# The build's sorvane, not one installed on the machine.
PATH=$build/bin:$PATH

work=$(mktemp -d /tmp/zivor-crbench-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

. "$here/../paired_timing.sh"

# A grounder and a solver that record each round: the program and the
# solver's arguments, numbered in the order of the rounds.
cat > "$work/grounder" <<SH
#!/bin/sh
n=\$(ls "$work"/round.*.lp 2>/dev/null | wc -l)
tee "$work/round.\$n.lp" | gringo --output=smodels
SH
cat > "$work/solver" <<SH
#!/bin/sh
n=\$(ls "$work"/round.*.args 2>/dev/null | wc -l)
for a; do last=\$a; done
cp "\$last" "$work/round.\$n.sm"
echo "\$@" | sed "s|\$last\\\$||" > "$work/round.\$n.args"
exec "$zivor" --pre-grounded -a "\$@"
SH
chmod +x "$work/grounder" "$work/solver"

# The recorded rounds again, without sorvane: with zivor as the solver, or
# with the bare answer-set solver.
replay() {
  for args in "$work"/round.*.args; do
    i=${args%.args}
    gringo --output=smodels < "$i.lp" > "$work/g.sm"
    "$zivor" --pre-grounded -a $(cat "$args") "$work/g.sm"
  done
}
replay_bare() {
  for args in "$work"/round.*.args; do
    i=${args%.args}
    gringo --output=smodels < "$i.lp" | clasp -n 0 > /dev/null || true
  done
}

printf '%-14s %6s %-34s %9s %7s\n' example rounds path median_s ratio
for example in "$src"/examples/crprolog/*.lp; do
  name=$(basename "$example" .lp)
  rm -f "$work"/round.* "$work"/t.*
  "$zivor" -q --preparse-only "$example" > "$work/pre.lp"
  "$sorvane" --grounder "$work/grounder" --solver "$work/solver" --state-aware-solver 0 \
    "$work/pre.lp" > "$work/recorded"
  rounds=$(ls "$work"/round.*.args | wc -l)
  expected=$(grep -c '^Answer' "$work/recorded")
  r=0
  while [ "$r" -lt "$runs" ]; do
    timed "$work/t.z" "'$zivor' -q -n 0 '$example'"; check "zivor" "$expected"
    timed "$work/t.s" "'$sorvane' --grounder 'gringo --output=smodels' --solver '$zivor --pre-grounded -a' --state-aware-solver 0 '$work/pre.lp'"
    check "sorvane, a zivor per round" "$expected"
    timed "$work/t.c" "'$sorvane' --grounder 'gringo --output=smodels' --solver \"$zivor --pre-grounded -a --cpsolver 'sicstus'\" --state-aware-solver 0 '$work/pre.lp'"
    check "sorvane, --cpsolver" "$expected"
    t0=$(now); replay > /dev/null 2>&1; t1=$(now); echo "$t1 - $t0" | bc >> "$work/t.d"
    t0=$(now); replay_bare; t1=$(now); echo "$t1 - $t0" | bc >> "$work/t.b"
    r=$((r + 1))
  done
  d=$(median "$work/t.d")
  for pair in "z zivor_-n_0_(served_rounds)" "s sorvane,_a_zivor_per_round" "c sorvane,_--cpsolver_per_round" \
              "d the_rounds_run_directly" "b bare_gringo|clasp_per_round"; do
    set -- $pair
    t=$(median "$work/t.$1")
    printf '%-14s %6s %-34s %9.3f %7.2f\n' "$name" "$rounds" "$(echo "$2" | tr _ ' ')" "$t" \
      "$(echo "$t / $d" | bc -l)"
  done
done
