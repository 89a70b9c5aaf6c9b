% Choice rules with and without bounds.
item(1..4).
{ pick(X) : item(X) } 2.
1 { color(red); color(green); color(blue) } 1.
{ extra }.
picked :- pick(_).
