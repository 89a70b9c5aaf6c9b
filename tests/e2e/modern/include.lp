% A file included from a folder relative to this one.
base(1..2).
#include "included/extra.lp".
#include "included/extra.lp".
joined(X, Y) :- base(X), extra(Y).
