% Aggregates in bodies and heads, with guards on either side.
w(a, 3). w(b, 4). w(c, 5). w(d, 1).
{ take(I) : w(I, _) }.
:- #sum { W, I : take(I), w(I, W) } > 8.
:- 2 > #count { I : take(I) }.
small :- #min { W : take(I), w(I, W) } < 3.
big :- #max { W, I : take(I), w(I, W) } >= 5.
total(S) :- S = #sum+ { W, I : take(I), w(I, W) }.
1 <= #count { I : take(I) : w(I, W), W > 3 } <= 1 :- big.
#sum { 1, X : chosen(X) : w(X, _) } = 1 :- small.
