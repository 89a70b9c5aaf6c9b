% Positive loops and disjunction: minimality of answer sets.
p ; q.
p :- q.
q :- p.
r ; s :- not t.
t :- r, not s.
{ u }.
v :- u, w.
w :- v.
w :- not u.
