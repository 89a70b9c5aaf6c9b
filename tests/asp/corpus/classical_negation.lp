% Classical negation: -p and p are different atoms, never both true.
{ p(1..2) }.
-p(X) :- not p(X), X = 1..2.
q :- -p(1).
-q :- p(1), p(2).
-r(a). r(b).
