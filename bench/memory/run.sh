#!/bin/bash
# Peak memory against the number of solutions printed, measured in one run:
# the peak resident size of zivor's own process (sampled from /proc every
# 20 ms while it runs) and of the largest process of the run (zivor or one
# of its children: the Prolog session, the solver; from the kernel's count
# through /usr/bin/time), with the number of solutions and the ratio of
# each peak to the smallest instance's.
#   N-queens as a constraint problem (one answer set, all its solutions):
#     n = 8 .. 11 (default; 92 to 2,680 solutions), QUEENS="8 12" for others
#   --pure -n 0 and --cmodels --pure -n 0 on 2^k answer sets, k = 14, 16, 18,
#     and the same as one JSON document (--outf=2)
# Usage: bench/memory/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
zivor=$build/bin/zivor
queens=${QUEENS:-8 9 10 11}
[ -x "$zivor" ] || { echo "no zivor program in $build/bin" >&2; exit 1; }

work=$(mktemp -d /tmp/zivor-membench-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

# Runs "$@" with its output in $work/out; sets own and tree to the peak
# resident sizes (KB) of the process and of the largest process of the run.
peaks() {
  /usr/bin/time -o "$work/tree" -f %M "$@" > "$work/out" 2>/dev/null &
  local timer=$! pid= v
  own=0
  while kill -0 "$timer" 2>/dev/null; do
    [ -z "$pid" ] && pid=$(pgrep -P "$timer" || true)
    v=$([ -n "$pid" ] && awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$v" ] && [ "$v" -gt "$own" ] && own=$v
    sleep 0.02
  done
  wait "$timer" || true
  tree=$(tail -n 1 "$work/tree")
}

row() {  # case solutions own tree own0 tree0
  printf '%-34s %9s %9s %7.2f %9s %7.2f\n' "$1" "$2" "$3" "$(echo "$3 / $5" | bc -l)" "$4" \
    "$(echo "$4 / $6" | bc -l)"
}

printf '%-34s %9s %9s %7s %9s %7s\n' case solutions zivor_KB ratio run_KB ratio
cat > "$work/queens.lp" <<'LP'
cspdomain(fd).
col(1..n).
cspvar(q(I), 1, n) :- col(I).
required(all_different([q/1])).
required(q(I) - q(J) != J - I) :- col(I), col(J), I < J.
required(q(I) - q(J) != I - J) :- col(I), col(J), I < J.
LP
own0=; tree0=
for n in $queens; do
  peaks "$zivor" -q -n 0 --gopts "-c n=$n" "$work/queens.lp"
  got=$(grep -c '^Answer' "$work/out" || true)
  [ -z "$own0" ] && { own0=$own; tree0=$tree; }
  row "queens n=$n" "$got" "$own" "$tree" "$own0" "$tree0"
done

for mode in "--pure" "--cmodels --pure" "--pure --outf=2" "--cmodels --pure --outf=2"; do
  own0=; tree0=
  for k in 14 16 18; do
    prog=$work/choices$k.lp
    : > "$prog"
    for i in $(seq 1 "$k"); do echo "{p$i}." >> "$prog"; done
    peaks "$zivor" -q $mode -n 0 "$prog"
    got=$(grep -c -e '^Answer' -e '"Value"' "$work/out" || true)
    [ "$got" -eq $((1 << k)) ] || { echo "$mode: $got answer sets, not $((1 << k))" >&2; exit 1; }
    [ -z "$own0" ] && { own0=$own; tree0=$tree; }
    row "$mode 2^$k" "$got" "$own" "$tree" "$own0" "$tree0"
  done
done
