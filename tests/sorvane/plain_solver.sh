#!/bin/sh
# Stands in for "zivor --pre-grounded -a" on programs without constraint
# parts: "plain_solver.sh [-q] -n K [--tarnex] [--cputime S] FILE" prints
# clasp's answer sets one fact per line, each closed by "%%endmodel".
n=1
while [ $# -gt 1 ]; do
  case "$1" in
    -n) n="$2"; shift 2 ;;
    --cputime) shift 2 ;;
    *) shift ;;
  esac
done
clasp -n "$n" "$1" | awk '
  after_answer {
    item = ""; quoted = 0
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c == "\"") quoted = !quoted
      if (c == " " && !quoted) { if (item != "") print item "."; item = "" }
      else item = item c
    }
    if (item != "") print item "."
    print "%%endmodel"; models++
  }
  { after_answer = ($0 ~ /^Answer:/) }
  END { if (!models) print "%*** no models found." }'
status=$?
exit $status
