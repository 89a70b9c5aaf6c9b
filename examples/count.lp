% Exactly two of the three dice x(1..3) (values 0..2) show a one.
cspdomain(fd).
die(1..3).
cspvar(x(D), 0, 2) :- die(D).
required(count(1, [x/1], ==, 2)).
