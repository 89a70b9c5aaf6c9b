% Disjunction written with ";" and "|", with conditions in heads.
a ; b.
c | d :- a.
e(X) : f(X) :- b.
f(1;2).
g(X) ; h(X) :- f(X), not a.
