% Three-colourings of a small graph: many answer sets, many constraints.
node(1..5).
edge(1,2). edge(2,3). edge(3,4). edge(4,5). edge(5,1). edge(1,3).
col(red). col(green). col(blue).
1 { color(N,C) : col(C) } 1 :- node(N).
:- edge(X,Y), color(X,C), color(Y,C).
