% One answer set without atoms.
a :- b.
b :- a.
