% A file included from a folder relative to this one.
base(1..2).
#include "included/extra.lp".
#include "included/extra.lp".
joined(X, Y) :- base(X), extra(Y).
% An included file stays in the program part where it is included; the
% including file goes on in the base part.
#program other.
#include "included/part.lp".
back_in_base.
