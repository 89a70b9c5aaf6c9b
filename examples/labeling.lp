% x + y = 3: y is labeled first, from the largest value down, so the first
% solution printed is y=3, x=0.
cspdomain(fd).
cspvar(x, 0, 3).
cspvar(y, 0, 3).
required(x + y == 3).
label_order(y, 1).
label_option(down).
