% Only some atoms are shown.
p(1..3). q(X) :- p(X), X > 1.
r(X,Y) :- q(X), p(Y), X != Y.
-s(2).
#show q/1.
#show -s/1.
#show pair(X,Y) : r(X,Y), X < Y.
