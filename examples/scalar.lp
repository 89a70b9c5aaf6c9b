% Coins worth 2 and 3 (coin/2 facts), how many of each to pay 10 exactly.
cspdomain(fd).
coin(1, 2). coin(2, 3).
cspvar(n(C), 0, 5) :- coin(C, V).
required(scalar_product([coin/2], [n/1], ==, 10)).
