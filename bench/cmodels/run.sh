#!/bin/sh
# Enumeration speed of the linked answer-set solver:
#   zivor --cmodels --pure -n 0   against   clingo 0   at 2^10, 2^12, 2^14 answer sets
#   (n independent choices), and against the external path (zivor --pure -n 0)
#   at 2^10. Prints wall times, the ratio to clingo and the time per answer set.
#   With strace installed it also prints how much of the zivor run went into
#   emptying temporary files before rewriting them (a disk flush on ext4).
# Usage: bench/cmodels/run.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
zivor=$build/bin/zivor
[ -x "$zivor" ] || { echo "no zivor program in $build/bin" >&2; exit 1; }
command -v clingo >/dev/null || { echo "clingo is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/zivor-cmbench-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
# seconds taken by a command; its standard output is kept in $work/out
timed() {
  t0=$(now)
  "$@" > "$work/out" 2>/dev/null || true
  t1=$(now)
  echo "$t1 - $t0" | bc
}
answers() { grep -c '^Answer' "$work/out" || true; }

printf '%-8s %10s %10s %10s %8s %14s %14s\n' answers clingo_s zivor_s external_s ratio us/answer_zivor us/answer_clingo
for n in 10 12 14; do
  prog=$work/choices$n.lp
  i=1; : > "$prog"
  while [ "$i" -le "$n" ]; do echo "{p$i}." >> "$prog"; i=$((i + 1)); done
  expected=$((1 << n))
  tc=$(timed clingo 0 "$prog")
  tz=$(timed "$zivor" --cmodels --pure -n 0 "$prog")
  got=$(answers)
  [ "$got" -eq "$expected" ] || { echo "zivor --cmodels printed $got answer sets, not $expected" >&2; exit 1; }
  te=-
  if [ "$n" -eq 10 ]; then
    te=$(printf '%.3f' "$(timed "$zivor" --pure -n 0 "$prog")")
    got=$(answers)
    [ "$got" -eq "$expected" ] || echo "external path printed $got answer sets, not $expected" >&2
  fi
  printf '%-8s %10.3f %10.3f %10s %8.1f %14.1f %14.1f\n' "$expected" "$tc" "$tz" "$te" \
    "$(echo "$tz / $tc" | bc -l)" "$(echo "$tz * 1000000 / $expected" | bc -l)" \
    "$(echo "$tc * 1000000 / $expected" | bc -l)"
done

if command -v strace >/dev/null; then
  strace -f -T -e trace=openat -o "$work/trace" "$zivor" --cmodels --pure -n 0 "$work/choices10.lp" \
    > /dev/null 2>&1 || true
  grep 'O_TRUNC' "$work/trace" | sed -n 's/.*<\([0-9.]*\)>$/\1/p' |
    awk '{ s += $1; n++ } END { printf "2^10 with --cmodels: %d files emptied for rewriting, %.3f s in those opens\n", n, s }'
fi
