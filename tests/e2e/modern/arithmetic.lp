% The grounder's arithmetic: modulo, power, absolute value, unary minus,
% bit operations, tuples, hexadecimal, #inf and #sup.
n(-3..3).
m(X, X \ 2, X ** 2, |X|, -X) :- n(X), X >= 0.
b(X & 6, X ? 1, X ^ 5, ~X) :- n(X), X > 1.
pair((X, Y)) :- n(X), n(Y), X + Y = 5.
hex(0x1F, 0o17, 0b101).
ends(#inf, #sup).
{ c(X) : n(X), X * X > 4 }.
:- c(X), c(Y), X != Y.
