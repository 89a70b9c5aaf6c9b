% Real numbers: x is fixed by 2x = 5; y is only bounded, so its remaining
% constraints are printed instead of a value.
cspdomain(r).
cspvar(x, 0, 10).
cspvar(y, 0, 10).
required(2 * x == 5).
required(x + y >= 4).
