% Three answer sets share one constraint problem without solution; one has a
% problem with two solutions. Plain answer sets: {a b c} and three of x > 5.
cspdomain(fd).
cspvar(x, 0, 3).
{ a; b }.
c :- a, b.
required(x > 5) :- not c.
required(x >= 2) :- c.
