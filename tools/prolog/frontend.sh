#!/bin/sh
# Runs the Prolog front end: from its saved state when one was built,
# otherwise from the library sources.  The first argument names the
# dialect (--dialect=sicstus or --dialect=bprolog).
lib=$(dirname "$(readlink -f "$0")")
if [ -r "$lib/frontend.state" ]; then
  exec swipl --no-tty -x "$lib/frontend.state" -- "$@"
fi
exec swipl --no-tty --no-packs "$lib/frontend.pl" "$@"
