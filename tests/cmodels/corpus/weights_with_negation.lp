% Weight and count aggregates over negative literals, bounds on both sides.
{ a; b; c; d }.
x :- 3 #sum { 2,a : a; 1,b : not b; 2,c : c; 1,d : not d }.
y :- #count { a : not a; c : c; d : d } 1.
z :- 2 #sum { 1,p : x; 1,q : not y; 1,r : a }.
:- x, y, not z.
