% Disjunctive rules and constraints.
p(1..3).
a(X) | b(X) :- p(X).
c | d.
:- a(1), b(2).
e :- c, not d.
:- a(X), a(Y), X < Y, Y = X + 2.
