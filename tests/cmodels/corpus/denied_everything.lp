% No answer set: every candidate is denied.
{ a; b }.
:- a. :- b. :- not a, not b.
