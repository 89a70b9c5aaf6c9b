% b is 1 exactly when x exceeds 2, and n counts how many of x and y exceed 2.
cspdomain(fd).
cspvar(x, 0, 4).
cspvar(y, 0, 4).
cspvar(b, 0, 1).
cspvar(n, 0, 2).
required((b == 1) <=> (x > 2)).
required(n == (x > 2) + (y > 2)).
required(x + y == 5).
