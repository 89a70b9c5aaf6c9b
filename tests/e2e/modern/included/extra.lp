extra(a; b).
{ keep(X) : extra(X) } = 1.
