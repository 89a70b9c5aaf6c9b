cspdomain(fd).
cspvar(x,0,10). cspvar(y,0,10). cspvar(v(I),1,5) :- idx(I).
required(x > y + 1).
required(X #!= Y) :- p(X), q(Y).
required(X >= 3 #\/ Y < 2 <=> Z #= 1) :- p(X), q(Y), r(Z).
required(sum([st/2], >=, 10)).
required(all_different([a, b, c])).
required((X + 1) * 2 <= Y #mod 3) :- p(X), q(Y).
label_option(min). label_order(x, 1).
r1: a +- b, not c.
a +- .
#sig p(person), q(city).
#const n=10.
#show p/1.
:~ p(X). [1@2,X]
p(a - b - c). p(a*(b-c)). p(2 * mod). p(1..n). p(a;b). p("s t"). p(-3).
x :- 1{p(X):q(X)}2. y :- #count{X:p(X)} > 2, not -z, NOT w.
/* block */ % line
