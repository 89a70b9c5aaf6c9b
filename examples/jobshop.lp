% Three tasks share a machine pool of capacity 2 and must all end by time 5.
% st(T) is the start of task T; dur/2 and use/2 give its length and demand.
cspdomain(fd).
task(1..3).
dur(1, 2). dur(2, 3). dur(3, 2).
use(1, 1). use(2, 2). use(3, 1).
cspvar(st(T), 0, 3) :- task(T).
required(st(T) + D <= 5) :- dur(T, D).
required(cumulative([st/1], [dur/2], [use/2], 2)).
