% Exact rational arithmetic: 3x = 2 and y = x + 1.
cspdomain(q).
cspvar(x, 0, 10).
cspvar(y, 0, 10).
required(3 * x == 2).
required(y == x + 1).
