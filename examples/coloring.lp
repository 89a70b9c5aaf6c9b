1 { color(N,C) : col(C) } 1 :- N = 1..4.
col(r; g; b).
:- color(N,C), color(N+1,C).
#minimize { 1,N : color(N,r); 2,N : color(N,g) }.
