cspdomain(r).
step(0..n).
cspvar(t(N), 0, 5000000000) :- step(N).
cspvar(min, -0.5, 2.25).
required(t(N+1) - t(N) >= 3.5) :- step(N), step(N+1).
required(-v + 4 >= 0 #\/ |x - y| ** 2 < 2 * rem(x, 3)).
{ required(x > L) : lim(L) ; required(min < 1) } = 1.
ok :- required(y(K) != -K) : k(K).
required(sum([t/1], <=, 12345678901)) ; required(all_different([a, b, c])).
label_option(minimize(max(x, y) - min(x, 2))).
required(x \ y).
