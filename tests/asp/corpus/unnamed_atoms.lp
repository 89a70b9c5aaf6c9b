% Atoms that the grounder leaves unnamed: auxiliary atoms of aggregates and
% choices, and a true atom that is not shown.
{ x(1..3) }.
two :- 2 #count { X : x(X) }.
aux_true.
ok :- aux_true, not x(3).
#show x/1.
#show two/0.
#show ok/0.
