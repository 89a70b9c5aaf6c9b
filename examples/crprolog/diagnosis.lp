% Diagnosis: the lamp should be on but is observed off. Any component may be
% broken, but that is assumed only as a last resort, and no more components
% than needed: each answer is one minimal explanation.
component(bulb). component(switch). component(fuse).

% cr-rule: "C may be broken", applied only when nothing else restores consistency
r(C): broken(C) +- component(C).

on :- not broken(bulb), not broken(switch), not broken(fuse).
observed_off.
:- on, observed_off.

#show broken/1.
