% Decided without search: one answer set.
a. b :- a. c :- not d. e :- b, c.
