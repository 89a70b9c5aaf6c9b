
/* Execution program: runs the problem's solve/1, passes over the solutions
   recorded in skip_solution/1 facts, writes the accepted solution as lines
   that begin with "++" and ends the Prolog process. */

batch(System) :-
	batch_setup(System),
	solve(S),
	massage_solution(S, S2),
	\+ skip_solution(S2),
	output_assignments(S),
	halt.
batch(_) :-
	write('++failed'), nl,
	halt.

batch_setup(sicstus) :-
	use_module(library(system)),
	set_prolog_flag(fileerrors, off),
	nodebug,
	set_prolog_flag(unknown, fail).
batch_setup(bprolog) :-
	set_prolog_flag(debug, off),
	set_prolog_flag(unknown, fail).

/* Every solution in one run, in the order of the search: each accepted
   solution is written as its result lines and the line "++end_solution.",
   then the run waits for a word on standard input: "more." asks for the
   next solution, "all." for every one left without another word, anything
   else (the end of the input) ends the run.  A
   solution written once is passed over like a recorded one, so that a
   solution that solve/1 gives twice is reported once, as across runs.
   In a problem's one clause of solve/1, only posting a constraint can
   leave a choice point that gives the same solution again: a labeling
   reaches each assignment once, and the rest is deterministic.  The
   solutions written are therefore kept only when a constraint was posted
   with a choice point left, or solve/1 has clauses of its own to try, so
   that a run of many solutions does not grow with them; they are kept under
   their hash, which keeps the test of a solution as cheap as the first
   one's.  Every constraint is posted before the first solution, so the
   choice is settled before one is written. */
:- dynamic reported_solution/2, posting_left_choices/0, solution_reported/0,
	all_solutions_wanted/0.

batch_all(System) :-
	batch_all(System, no_core).

/* With Core = core, a problem without any solution (and no recorded one)
   reports a small part of its constraints that has no solution either:
   each line "++core C" names the atom of one such constraint. */
batch_all(System, _) :-
	batch_setup(System),
	start_search_clock,
	solve(S),
	massage_solution(S, S2),
	\+ skip_solution(S2),
	\+ reported(S2),
	remember_reported(S2),
	output_assignments(S),
	write('++end_solution.'), nl,
	flush_output,
	\+ next_solution_wanted,
	halt.
batch_all(System, Core) :-
	(   Core == core, \+ solution_reported, \+ skip_solution(_)
	->  report_core(System)
	;   true
	),
	write('++failed'), nl,
	halt.

reported(S) :-
	term_hash(S, H),
	reported_solution(H, S).

remember_reported(S) :-
	(   solution_reported -> true ; assertz(solution_reported) ),
	(   solutions_may_repeat
	->  term_hash(S, H),
	    assertz(reported_solution(H, S))
	;   true
	).

solutions_may_repeat :-
	posting_left_choices, !.
solutions_may_repeat :-
	\+ predicate_property(solve(_), number_of_clauses(1)).

next_solution_wanted :-
	all_solutions_wanted, !.
next_solution_wanted :-
	prompt(Old, ''),
	read(user_input, Word),
	prompt(_, Old),
	(   Word == all
	->  assertz(all_solutions_wanted)
	;   Word == more
	).

/* The recorded solutions are read as terms, never loaded as program text:
   only skip_solution/1 facts whose argument is a list without variables
   are taken, and anything else in the file ends the run with a message. */
:- dynamic skip_solution/1.

load_recorded_solutions(File) :-
	catch(( open(File, read, S),
		call_cleanup(read_recorded_solutions(S), close(S)) ),
	      E,
	      recorded_solutions_error(File, E)).

read_recorded_solutions(S) :-
	read_term(S, T, [syntax_errors(error)]),
	(   T == end_of_file
	->  true
	;   nonvar(T), T = skip_solution(L), is_list(L), ground(L)
	->  assertz(T),
	    read_recorded_solutions(S)
	;   throw(not_a_recorded_solution(T))
	).

recorded_solutions_error(File, E) :-
	write('***cannot read the recorded solutions in '), writeq(File), write(': '),
	(   E = not_a_recorded_solution(T)
	->  write('not a skip_solution/1 fact: '), writeq(T)
	;   writeq(E)
	),
	nl,
	halt(1).

/* batch/1 and batch_all/2 end the process themselves, so time_out/3
   comes back only when the time ran out.  The goal runs in the module of
   this program (user, unless a Prolog session keeps it in a module of its
   own). */
batch_to(System, Ms) :-
	timed_batch(batch(System), System, Ms).
batch_all_to(System, Ms) :-
	batch_all_to(System, no_core, Ms).
batch_all_to(System, Core, Ms) :-
	timed_batch(batch_all(System, Core), System, Ms).

timed_batch(Goal, bprolog, Ms) :-
	time_out(Goal, Ms, success),
	halt.
timed_batch(Goal, sicstus, Ms) :-
	use_module(library(timeout)),
	context_module(M),
	time_out(M:Goal, Ms, success),
	halt.
timed_batch(_, _, _) :-
	write('++failed (TIMEOUT)'), nl,
	halt.

/* Equalities A = B become pairs (A, B), the form in which a result line
   "++A=B" is recorded. */
massage_solution([], []).
massage_solution([E|Es], [M|Ms]) :-
	massage_element(E, M),
	massage_solution(Es, Ms).

massage_element(E, (A, B)) :-
	nonvar(E), E = (A = B), !.
massage_element(E, E).

output_assignments([]).
output_assignments([E|Es]) :-
	write('++'),
	output_element(E),
	nl,
	output_assignments(Es).

/* Each element in its quoted form, with rational numbers in the form that
   reads back as the same number (7r3): a pair as Name=Value; an equality
   left over on variables without a value (y = 1r2*x) in brackets, so that
   it is not taken for the value of a variable; any other element as it
   is. */
output_element(E) :-
	nonvar(E), E = (Name, Value), !,
	write_exact(Name = Value).
output_element(E) :-
	nonvar(E), E = (_ = _), !,
	write('('), write_exact(E), write(')').
output_element(E) :-
	write_exact(E).

write_exact(T) :-
	write_term(T, [quoted(true), numbervars(true)]).

/* A constraint is posted with its atom as the answer set shows it: an
   error raised while posting is reported with that atom, and the problem
   fails, so that the run ends with the report instead of a stack dump.
   The atoms of the constraints posted are kept for the search of a core;
   while it runs, only the constraints of the part being tried are posted. */
:- dynamic posted_source/1, core_trial/0, core_dropped/1.

post_constraint(Goal, Source) :-
	core_trial, !,
	(   posted_source(Source), \+ core_dropped(Source)
	->  catch(Goal, Error, constraint_error(Error, Source))
	;   true
	).
post_constraint(Goal, Source) :-
	(   posted_source(Source)
	->  true
	;   assertz(posted_source(Source))
	),
	call_cleanup(catch(Goal, Error, constraint_error(Error, Source)), Det = true),
	(   Det == true -> true
	;   posting_left_choices -> true
	;   assertz(posting_left_choices)
	).

/* A core by deletion: the constraints posted before the search failed have
   no solution together (a failure while posting ends the search before the
   rest is posted).  Each one in turn is left out; it stays out when the rest
   still has no solution.  A trial that does not finish in its time keeps
   the constraint, and the whole search is bounded, so that the part left
   always has no solution.  Leaving constraints out only adds solutions, so
   the core is infeasible in any problem that contains it. */
report_core(System) :-
	statistics(runtime, [Now, _]),
	search_started(Start),
	Spent is Now - Start,
	findall(S, posted_source(S), Sources),
	Sources \== [],
	TrialMs is max(200, 2 * Spent),
	Until is Now + max(1000, 10 * Spent),
	core_timer(System),
	assertz(core_trial),
	shrink_core(Sources, TrialMs, Until),
	retractall(core_trial),
	write_core(Sources), !.
report_core(_).

/* The CPU time of the search is measured from its start: the process may
   have run other programs before this one. */
:- dynamic search_started/1.

start_search_clock :-
	statistics(runtime, [Start, _]),
	retractall(search_started(_)),
	assertz(search_started(Start)).

core_timer(sicstus) :-
	use_module(library(timeout)).
core_timer(bprolog).

shrink_core([], _, _).
shrink_core([S|Ss], TrialMs, Until) :-
	statistics(runtime, [Now, _]),
	Now < Until, !,
	assertz(core_dropped(S)),
	(   relaxation_has_no_solution(TrialMs)
	->  true
	;   retract(core_dropped(S))
	),
	shrink_core(Ss, TrialMs, Until).
shrink_core(_, _, _).

/* Fails when the constraints still posted have a solution, or when the
   search for one does not end within Ms. */
relaxation_has_no_solution(Ms) :-
	\+ time_out(solve(_), Ms, _).

write_core([]).
write_core([S|Ss]) :-
	(   core_dropped(S)
	->  true
	;   write('++core '), write(S), nl
	),
	write_core(Ss).

constraint_error(Error, Source) :-
	print_message(error, Error),
	write('***error in the constraint solver'), nl,
	write('***in constraint: '), write(Source), nl,
	fail.

/* Objectives over the rationals and reals, each with the atom it came
   from: optimise_objectives(Domain, [Objective-Atom, ...], Vars, Point),
   Vars the problem's variables (labeled in this order over the reals).
   Each objective in turn is optimised: its bound is computed and posted.
   An objective that is unbounded, or whose bound is never reached, has no
   optimum, which is reported.  Over the rationals the bound is exact,
   Point is Vars, and the variables that it leaves free keep their
   constraints.  Over the reals, where every step of the solver rounds,
   Point is a point of the optimum with a value for each variable (see
   optimum_point/2).  The trials of a core ask only whether the
   constraints have a solution: an optimum not reached would make a part
   that has solutions look infeasible, and report an error. */
optimise_objectives(_, _, Vars, Vars) :-
	core_trial, !.
optimise_objectives(Domain, Objectives, Vars, Point) :-
	optimise_each(Objectives, Domain),
	(   Domain == r, Objectives \== []
	->  optimum_point(Vars, Point)
	;   Point = Vars
	).

optimise_each([], _).
optimise_each([Objective-Source|Os], Domain) :-
	optimise(Domain, Objective, Source),
	optimise_each(Os, Domain).

optimise(Domain, Objective, Source) :-
	Objective =.. [Sense, E],
	objective_sense(Sense, Bound, Shape),
	(   linear_objective(E, Shape, L, Aux)
	->  true
	;   cannot_optimise(Source)
	),
	post_linear(Aux),
	(   call(Bound, L, B)
	->  (   reach_bound(Domain, L, B)
	    ->  true
	    ;   no_optimum('its bound is not reached', Source)
	    )
	;   no_optimum('it is unbounded', Source)
	).

objective_sense(minimize, inf, convex).
objective_sense(maximize, sup, concave).

reach_bound(q, L, B) :-
	{L = B}.
reach_bound(r, L, B) :-
	simplest_near(B, B, S),
	(   {L = S}
	->  true
	;   {L = B}
	).

post_linear([]).
post_linear([C|Cs]) :-
	{C},
	post_linear(Cs).

/* linear_objective(E, Shape, L, Aux): L is a linear expression and Aux
   linear constraints on it and on new variables such that, over all values
   of the new variables, the least L (Shape convex, E minimised) or the
   greatest L (Shape concave, E maximised) is E.  So the optimum of L is
   that of E and has the same optimal points.  A new variable T stands for
   max(A, B) with T >= A, T >= B, and for abs(A) with T >= A, T >= -A, where
   the objective is minimised (convex); for min(A, B) with T =< A, T =< B
   where it is maximised (concave).  Elsewhere T could move away from the
   value it stands for, so such an objective, like any product of two
   variables or other function, is not linear: no clause applies. */
linear_objective(E, _, E, []) :-
	var(E), !.
linear_objective(E, _, E, []) :-
	number(E), !.
linear_objective(E, _, E, []) :-
	constant_sign(E, _), !.
linear_objective(A + B, Shape, LA + LB, Aux) :- !,
	linear_objective(A, Shape, LA, AuxA),
	linear_objective(B, Shape, LB, AuxB),
	append(AuxA, AuxB, Aux).
linear_objective(A - B, Shape, LA - LB, Aux) :- !,
	opposite_shape(Shape, Opposite),
	linear_objective(A, Shape, LA, AuxA),
	linear_objective(B, Opposite, LB, AuxB),
	append(AuxA, AuxB, Aux).
linear_objective(-A, Shape, -LA, Aux) :- !,
	opposite_shape(Shape, Opposite),
	linear_objective(A, Opposite, LA, Aux).
linear_objective(C * A, Shape, C * LA, Aux) :-
	constant_sign(C, Sign), !,
	scaled_shape(Sign, Shape, Shape1),
	linear_objective(A, Shape1, LA, Aux).
linear_objective(A * C, Shape, LA * C, Aux) :-
	constant_sign(C, Sign), !,
	scaled_shape(Sign, Shape, Shape1),
	linear_objective(A, Shape1, LA, Aux).
linear_objective(A / C, Shape, LA / C, Aux) :-
	constant_sign(C, Sign), Sign =\= 0, !,
	scaled_shape(Sign, Shape, Shape1),
	linear_objective(A, Shape1, LA, Aux).
linear_objective(max(A, B), convex, T, [T >= LA, T >= LB|Aux]) :- !,
	linear_objective(A, convex, LA, AuxA),
	linear_objective(B, convex, LB, AuxB),
	append(AuxA, AuxB, Aux).
linear_objective(min(A, B), concave, T, [T =< LA, T =< LB|Aux]) :- !,
	linear_objective(A, concave, LA, AuxA),
	linear_objective(B, concave, LB, AuxB),
	append(AuxA, AuxB, Aux).
linear_objective(abs(A), convex, T, [T >= Above, T >= -Below|Aux]) :-
	linear_objective(A, convex, Above, AuxA),
	linear_objective(A, concave, Below, AuxB),
	append(AuxA, AuxB, Aux).

opposite_shape(convex, concave).
opposite_shape(concave, convex).

scaled_shape(Sign, Shape, Shape) :- Sign >= 0, !.
scaled_shape(_, Shape, Opposite) :- opposite_shape(Shape, Opposite).

% A constant: an expression without variables that has a value.
constant_sign(C, Sign) :-
	ground(C),
	catch(Sign is sign(C), _, fail).

cannot_optimise(Source) :-
	write('***the objective cannot be optimised: it is not linear (max and abs may stand '),
	write('where it is minimised, min where it is maximised)'), nl,
	write('***in constraint: '), write(Source), nl,
	fail.

/* A point of the optimum over the reals: the variables are labeled in
   turn, each with the simplest number of its range (an integer where there
   is one, else the fraction with the smallest denominator), or where the
   solver refuses that (a strict bound) the middle of the range or a bound.
   The values that the solver then works out for the others carry its
   rounding (y = 1.0000000000000009 for y = 1); each value of the point is
   therefore the simplest number within far less than the solver's own
   tolerance of it, when the solver accepts the point so made, and the
   solver's own value otherwise.  The labeling is undone: the point is
   made of values, not bindings, since a binding is what the rounding
   went into. */
optimum_point(Vars, Point) :-
	findall(Raw-Simple,
		( label_reals(Vars), values(Vars, Raw), simplest_values(Raw, Simple) ),
		[Raw-Simple]),
	(   \+ \+ post_values(Vars, Simple)
	->  point(Vars, Simple, Point)
	;   point(Vars, Raw, Point)
	).

label_reals([]).
label_reals([V|Vs]) :-
	(   var(V), inf(V, Lo), sup(V, Hi)
	->  simplest_near(Lo, Hi, S),
	    Mid is (Lo + Hi) / 2,
	    (   member(X, [S, Mid, Lo, Hi]), {V = X}
	    ->  true
	    ;   true
	    )
	;   true
	),
	label_reals(Vs).

% The value of each variable, or free for one that has none.
values([], []).
values([V|Vs], [X|Xs]) :-
	(   number(V) -> X = V ; X = free ),
	values(Vs, Xs).

simplest_values([], []).
simplest_values([X|Xs], [S|Ss]) :-
	(   number(X) -> simplest_near(X, X, S) ; S = X ),
	simplest_values(Xs, Ss).

post_values([], []).
post_values([V|Vs], [X|Xs]) :-
	(   number(X) -> {V = X} ; true ),
	post_values(Vs, Xs).

% The point: the value of each variable, the variable itself where free.
point([], [], []).
point([V|Vs], [X|Xs], [P|Ps]) :-
	(   X == free -> P = V ; P = X ),
	point(Vs, Xs, Ps).

% The simplest number within a relative 1e-12 of Lo..Hi, as a float.
simplest_near(Lo, Hi, S) :-
	Tolerance is 1.0e-12 * max(1.0, max(abs(Lo), abs(Hi))),
	A is rational(Lo) - rational(Tolerance),
	B is rational(Hi) + rational(Tolerance),
	simplest_rational(A, B, Q),
	S is float(Q).

% The rational of A..B (A =< B) with the smallest denominator, and of those
% the nearest to 0, by continued fractions.
simplest_rational(A, B, 0) :-
	A =< 0, B >= 0, !.
simplest_rational(A, B, Q) :-
	B < 0, !,
	A1 is -B, B1 is -A,
	simplest_rational(A1, B1, Q1),
	Q is -Q1.
simplest_rational(A, B, Q) :-
	F is floor(A),
	(   F =:= A
	->  Q = F
	;   F + 1 =< B
	->  Q is F + 1
	;   A1 is 1 rdiv (B - F),
	    B1 is 1 rdiv (A - F),
	    simplest_rational(A1, B1, Q1),
	    Q is F + 1 rdiv Q1
	).

no_optimum(Why, Source) :-
	write('***the objective has no optimum: '), write(Why), nl,
	write('***in constraint: '), write(Source), nl,
	fail.

/* Non-overlapping rectangles from four lists: origins and lengths in x
   and in y. */
disjoint2(Xs, Ws, Ys, Hs) :-
	prepare_disjoint2_list(Xs, Ws, Ys, Hs, Rects),
	disjoint2(Rects).

prepare_disjoint2_list([], [], [], [], []).
prepare_disjoint2_list([X|Xs], [W|Ws], [Y|Ys], [H|Hs], [t(X, W, Y, H)|Rects]) :-
	prepare_disjoint2_list(Xs, Ws, Ys, Hs, Rects).

bp_disjoint2(Xs, Ws, Ys, Hs) :-
	bp_prepare_disjoint2_list(Xs, Ws, Ys, Hs, Rects),
	diffn(Rects).

bp_prepare_disjoint2_list([], [], [], [], []).
bp_prepare_disjoint2_list([X|Xs], [W|Ws], [Y|Ys], [H|Hs], [[X, Y, W, H]|Rects]) :-
	bp_prepare_disjoint2_list(Xs, Ws, Ys, Hs, Rects).

/* Task identifiers, unique over all cumulative constraints of the run. */
:- dynamic curr_tid/1.

get_tid(Id) :-
	curr_tid(Id0), !,
	Id = Id0.
get_tid(0).

set_tid(Id) :-
	retractall(curr_tid(_)),
	assertz(curr_tid(Id)).

/* The constraints are written in canonical form: the finite-domain
   operators need not be declared when this text is read. */
prepare_cumulative_list([], [], [], []).
prepare_cumulative_list([S|Ss], [D|Ds], [R|Rs], [task(S, D, E, R, Id)|Tasks]) :-
	#=(E, S + D),
	prepare_cumulative_list(Ss, Ds, Rs, Tasks),
	get_tid(Id),
	Next is Id + 1,
	set_tid(Next).

sics4_cumulative(Starts, Durations, Resources, Limit) :-
	prepare_cumulative_list(Starts, Durations, Resources, Tasks),
	cumulative(Tasks, [limit(Limit)]).

/* A single task only has to fit under the limit. */
bp_cumulative([_], [_], [Resource], Limit) :- !,
	Resource =< Limit.
bp_cumulative(Starts, Durations, Resources, Limit) :-
	cumulative(Starts, Durations, Resources, Limit).
