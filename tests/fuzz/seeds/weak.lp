% Optimisation with weak constraints at two levels.
task(t1;t2;t3).
{ run(T) : task(T) }.
:- not run(t1), not run(t2).
:~ run(T). [1@1, T]
:~ not run(t3). [2@2]
:~ run(t1), run(t2). [3@1]
