% Conditional literals in bodies, double negation, intervals in bodies.
item(1..3).
{ pick(X) } :- item(X).
all :- pick(X) : item(X).
none :- not pick(X) : item(X).
p(X) :- X = 1..3, not not pick(X).
:- X = 2..3, pick(X), pick(X-1), not all.
q(X) :- X = 1..3.
