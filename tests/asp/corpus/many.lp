% Several hundred answer sets: eight independent choices, minus the ones
% that pick all of the first three.
n(1..8).
{ on(X) } :- n(X).
:- on(1), on(2), on(3).
