% Only some atoms are shown: the hidden ones have no name in the ground
% program, and several answer sets can share the shown atoms.
{ h(1..3) }.
shown(X) :- h(X), X < 3.
some :- h(_).
#show shown/1.
#show some/0.
