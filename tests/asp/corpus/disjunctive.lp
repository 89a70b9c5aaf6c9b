% Disjunctive heads, including a head that is minimal only with its loop.
a ; b.
c ; d :- a.
e ; f ; g :- b.
p ; q.
p :- q.
q :- p.
