# Timing helpers shared by the benchmarks that run zivor and a bare tool side
# by side. Sourced first; bench_start then sets up the run.

# bench_start BUILD_DIR DEFAULT_RUNS NAME TOOL...: sets $zivor (in BUILD_DIR,
# default build/), $runs (RUNS, default DEFAULT_RUNS) and $work (a scratch
# folder, removed at the end), and fails when zivor or one of the tools is
# missing.
bench_start() {
  build=${1:-$here/../../build}
  zivor=$build/bin/zivor
  runs=${RUNS:-$2}
  name=$3
  shift 3
  [ -x "$zivor" ] || { echo "no zivor program in $build/bin" >&2; exit 1; }
  for tool do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
  done
  work=$(mktemp -d "/tmp/zivor-$name-XXXXXX")
  trap 'rm -rf "$work"' EXIT INT TERM
}

now() { date +%s.%N; }
# Runs the shell command text $2 once, its output to $work/out; appends its
# wall time to the file $1.
timed() {
  t0=$(now)
  sh -c "$2" > "$work/out" 2>/dev/null || true
  t1=$(now)
  echo "$t1 - $t0" | bc >> "$1"
}
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Fails the benchmark when the last run ($1 names it) printed other than $2 answer sets.
check() {
  got=$(grep -c '^Answer' "$work/out" || true)
  [ "$got" -eq "$2" ] || { echo "$1 printed $got answer sets, not $2" >&2; exit 1; }
}
