% Arithmetic, comparisons, strings, strong and default negation.
num(1..6).
even(X) :- num(X), num(Y), X == 2*Y.
sq(X, X*X) :- num(X), X*X <= 20.
diff(X, Y, X-Y-1) :- num(X), num(Y), X > Y+3.
-odd(X) :- even(X).
odd(X) :- num(X), not -odd(X).
name("a b", 1). name("c", 2).
label(N) :- name(N, K), K != 2.
big(X) :- num(X), (X+1)*2 > 10.
mid(X) :- num(X), X >= 2, X <= 4, X != 3.
