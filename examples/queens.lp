% Six queens on a 6x6 board: queen q(I) stands in column I, its value is the row.
cspdomain(fd).
col(1..6).
cspvar(q(I), 1, 6) :- col(I).
required(all_different([q/1])).
required(q(I) - q(J) != J - I) :- col(I), col(J), I < J.
required(q(I) - q(J) != I - J) :- col(I), col(J), I < J.
