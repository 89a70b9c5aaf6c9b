#!/bin/sh
# bounded_run.sh FOUND SEEDS FUZZER [OPTION...]
# A bounded run of a fuzz target that tries the same inputs every time: it
# starts from the seeds in SEEDS (only read) and an empty FOUND, where it
# writes the inputs it finds; it does not re-read them from disk while it
# runs; and address randomisation is off, since libFuzzer also mutates with
# the values the target compares, addresses among them. Where randomisation
# cannot be switched off, the run goes on with it.
set -eu
found=$1
seeds=$2
shift 2
rm -rf "$found"
mkdir "$found"
if setarch -R true 2>/dev/null; then
  exec setarch -R "$@" -reload=0 "$found" "$seeds"
fi
exec "$@" -reload=0 "$found" "$seeds"
