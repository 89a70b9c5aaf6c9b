% Two answer sets; the constraints of the one with p have no solution, so
% only the answer set with q is printed, once per value of x.
cspdomain(fd).
p :- not q.
q :- not p.
cspvar(x, 0, 3).
required(x > 5) :- p.
required(x >= 2) :- q.
