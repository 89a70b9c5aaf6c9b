% Cardinality and weight constraints in heads and bodies.
w(a,1). w(b,2). w(c,3). w(d,2).
{ in(X) : w(X,_) }.
:- #sum { W,X : in(X), w(X,W) } > 5.
heavy :- #sum { W,X : in(X), w(X,W) } >= 4.
many :- 2 #count { X : in(X) }.
:- not 1 { in(X) : w(X,_) }.
