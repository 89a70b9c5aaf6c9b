% Three different digits 1..6 in increasing order whose sum is 10.
cspdomain(fd).
pos(1..3).
cspvar(d(P), 1, 6) :- pos(P).
required(all_different([d/1])).
required(sum([d/1], ==, 10)).
required(d(1) < d(2)).
required(d(2) < d(3)).
