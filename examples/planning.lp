% A delivery round: the van leaves the depot at time 0 and calls at the
% stops 1, 2 and 3 in this order. Driving to the next stop takes drive/2
% hours; at a stop where goods are picked up (the answer-set part chooses
% which) loading adds two hours. The round must end by hour 9, and at least
% one pickup is wanted. The constraint variables t(N) are the departure
% times from the stops; t(N+1) names the next stop's time, so N+1 is
% computed by the grounder.
stop(0..3).
drive(0, 2). drive(1, 3). drive(2, 1).

{ pickup(N) } :- drive(N, _).
picked :- pickup(N).
:- not picked.

cspdomain(fd).
cspvar(t(N), 0, 12) :- stop(N).
required(t(0) == 0).
required(t(N+1) - t(N) >= D) :- drive(N, D), not pickup(N).
required(t(N+1) - t(N) >= D + 2) :- drive(N, D), pickup(N).
required(t(3) <= 9).

#show pickup/1.
