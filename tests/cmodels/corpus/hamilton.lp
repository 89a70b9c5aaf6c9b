% Hamiltonian cycles of the complete graph on five nodes: recursion through
% choice (unfounded sets matter), 24 answer sets.
node(1..5).
edge(X,Y) :- node(X), node(Y), X != Y.
{ in(X,Y) } :- edge(X,Y).
:- node(X), not 1 { in(X,Y) : edge(X,Y) } 1.
:- node(Y), not 1 { in(X,Y) : edge(X,Y) } 1.
reached(1).
reached(Y) :- reached(X), in(X,Y).
:- node(X), not reached(X).
