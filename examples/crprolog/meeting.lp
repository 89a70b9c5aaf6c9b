% Planning a two-hour meeting (hours 0..24) that must end by 10. It normally
% starts at 9 or later, which makes the constraint part unsolvable; one of
% two exceptions restores consistency: start early, or keep it short.
cspdomain(fd).
cspvar(start, 0, 24).

early: start_early +- .
short: keep_short +- .

required(start >= 9) :- not start_early.
required(start + 2 =< 10) :- not keep_short.
required(start + 1 =< 10) :- keep_short.
