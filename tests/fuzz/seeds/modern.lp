%* The grounder's modern language %* nested *% and a % line *%
#const n = 3.
#program base.
q(1..4). r(a;b;c).
{ p(X) : q(X) } = 2.
a ; b :- not c.
c | d :- a.
e(X) : q(X), X > 2 :- b.
ok :- p(X) : q(X), X \ 2 = 0.
f(X) :- X = 1..3, not not p(X).
g(X \ 2, X ** 2, |X - 4|, -X, (X, "a\"b\\c\n")) :- q(X).
h(X & 3, X ? 1, X ^ 2, ~X, 0x1F, #inf, #sup) :- q(X).
1 <= #count { X : p(X) } <= 2 :- ok.
#sum { X, Y : p(X), r(Y) } = 5 :- ok.
#show.
#show p/1.
#show t(X) : p(X),
             X > 1.
#external ext(X) : q(X). [false]
#heuristic p(X) : q(X). [X@1, sign]
#project p/1.
#minimize { 1@2, X : p(X);
            2@1, Y : r(Y) }.
:~ p(X), not ok. [X@1, X]
#script (python)
def twice(x): return [x.number * 2.5]
#end.
