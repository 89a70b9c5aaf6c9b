% v is the i-th entry of the list [3,1,4,1,5] and w the j-th value of the
% facts price/2 (sorted by item); both must exceed 2.
cspdomain(fd).
price(a, 6). price(b, 2). price(c, 9).
cspvar(i, 1, 5).
cspvar(v, 0, 9).
cspvar(j, 1, 3).
cspvar(w, 0, 9).
required(element(i, [3, 1, 4, 1, 5], v)).
required(element(j, [price/2], w)).
required(v > 2).
required(w > 2).
