% Choice rules with bounds written after the braces, conditions and pools.
q(1..4).
{ p(X) : q(X) } = 2.
1 { r(a); r(b); r(c) } 2 :- p(1).
{ s(X) : q(X), X \ 2 = 0 } <= 1.
:- p(X), s(X).
