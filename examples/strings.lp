% Constraint variables named by strings and by terms holding strings.
cspdomain(fd).
cspvar("my var", 0, 2).
cspvar(v("a b"), 0, 2).
required("my var" + v("a b") == 3).
