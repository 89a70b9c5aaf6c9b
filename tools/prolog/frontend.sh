#!/bin/sh
# Runs the Prolog front end: from its saved state when one was built,
# otherwise from the library sources.  The first argument names the
# dialect (--dialect=sicstus or --dialect=bprolog).
lib=$(dirname "$(readlink -f "$0")")
# SWI-Prolog reads and writes terms on the C stack: a stack of 1 GB (or as
# much as the hard limit allows) takes terms nested millions of levels deep;
# deeper ones end with the system's C-stack error.
want=1048576
hard=$(ulimit -H -s)
if [ "$hard" != unlimited ] && [ "$hard" -lt "$want" ]; then want=$hard; fi
ulimit -S -s "$want" 2>/dev/null
if [ -r "$lib/frontend.state" ]; then
  exec swipl --no-tty -x "$lib/frontend.state" -- "$@"
fi
exec swipl --no-tty --no-packs "$lib/frontend.pl" "$@"
