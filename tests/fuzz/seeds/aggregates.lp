% Cardinality and weight aggregates in bodies and heads.
item(a,3). item(b,4). item(c,5). item(d,1).
{ take(I) : item(I,W) }.
:- #sum{ W,I : take(I), item(I,W) } > 8.
:- #count{I : take(I)} < 2.
many :- 3 <= #count{ I : take(I) }.
total(S) :- S = #sum{W,I : take(I), item(I,W)}.
