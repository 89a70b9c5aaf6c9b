%* Graph colouring with a constant, intervals, pooling and choice rules. *%
% line comment
#const n = 3.
node(1..4).
edge(1,2;2,3;3,4;4,1;1,3).
col(1..n).
1 { color(N,C) : col(C) } 1 :- node(N).
:- edge(X,Y), color(X,C), color(Y,C).
%* the first node takes the first colour, which removes symmetric answers *%
color(1,1).
