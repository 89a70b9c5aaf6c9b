% No answer set.
{ a; b }.
:- not a.
:- not b.
:- a, b.
