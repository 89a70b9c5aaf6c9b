#const n = 3.
#const m = n * 2.
#program base.
num(1..m).
{ sel(X) : num(X) } = n.
#external ext(1).
#external ext(X) : num(X), X > 5. [true]
ok(X) :- sel(X), not ext(X).
#show.
#show ok/1.
#show big(X) : sel(X),
               X > n.
#show -neg/1.
-neg(1) :- sel(1).
#defined never/1.
:- never(1).
#project sel/1.
