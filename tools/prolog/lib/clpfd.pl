/*  library(clpfd) as SICStus Prolog programs use it, on top of SWI-Prolog's
    clpfd.

    Added or changed here:
    - the connectives #<=>, #=>, #<= with SICStus priorities, usable at any
      depth, and reified constraints inside arithmetic (B #= (X #> 2));
    - X / Y as integer division truncating toward zero, pow(X, Y) as X ^ Y,
      and a power with a negative exponent only where it has an integer
      value (base 1 or -1), in every constraint and in the value arguments
      of sum/3, scalar_product/4 and element/3; a power with a negative base
      that SWI-Prolog's propagator would loop on;
    - domain/3, fd_min/2, fd_max/2;
    - labeling/2 with every SICStus option, including variable(Sel),
      value(Enum) with first_bound/2 and later_bound/2, discrepancy(D),
      minimize(E) and maximize(E), reporting its steps to the labeling
      hook of library(fdbg);
    - minimum/2, maximum/2, count/4, assignment/2, circuit/2,
      scalar_product/5, cumulative/4 and the variable-duration and
      variable-limit cases of serialized/2 and cumulative/2.
*/

:- module(sics_clpfd,
          [ op(760, yfx, #<=>),
            op(750, xfy, #=>),
            op(750, yfx, #<=),
            (#<=>)/2, (#=>)/2, (#<=)/2,
            (#<==>)/2, (#==>)/2, (#<==)/2,
            (#\/)/2, (#/\)/2, (#\)/2, (#\)/1,
            (#=)/2, (#\=)/2, (#<)/2, (#>)/2, (#=<)/2, (#>=)/2,
            domain/3,
            fd_min/2,
            fd_max/2,
            labeling/2,
            first_bound/2,
            later_bound/2,
            minimum/2,
            maximum/2,
            count/4,
            assignment/2,
            circuit/2,
            scalar_product/4,
            scalar_product/5,
            sum/3,
            element/3,
            serialized/2,
            cumulative/2,
            cumulative/4
          ]).

:- reexport(library(clp/clpfd),
            except([ labeling/2, serialized/2, cumulative/2,
                     sum/3, scalar_product/4, element/3,
                     (#<==>)/2, (#==>)/2, (#<==)/2,
                     (#\/)/2, (#/\)/2, (#\)/2, (#\)/1,
                     (#=)/2, (#\=)/2, (#<)/2, (#>)/2, (#=<)/2, (#>=)/2
                   ])).
:- use_module(library(clp/clpfd), []).
:- use_module(library(apply)).
:- use_module(library(lists)).
:- use_module(library(error)).

                /*******************************
                *   CONSTRAINTS AND REIFICATION *
                *******************************/

%   Every constraint goes through fd_post/1, which renames the SICStus
%   connectives at any depth and replaces a constraint that stands where
%   a number is expected by a 0/1 variable reified with it.

X #=  Y :- fd_post(X #=  Y).
X #\= Y :- fd_post(X #\= Y).
X #<  Y :- fd_post(X #<  Y).
X #>  Y :- fd_post(X #>  Y).
X #=< Y :- fd_post(X #=< Y).
X #>= Y :- fd_post(X #>= Y).
X #<=> Y :- fd_post(X #<=> Y).
X #=>  Y :- fd_post(X #=> Y).
X #<=  Y :- fd_post(X #<= Y).
X #<==> Y :- fd_post(X #<=> Y).
X #==>  Y :- fd_post(X #=> Y).
X #<==  Y :- fd_post(X #<= Y).
X #\/ Y :- fd_post(X #\/ Y).
X #/\ Y :- fd_post(X #/\ Y).
X #\  Y :- fd_post(X #\ Y).
#\ X :- fd_post(#\ X).

fd_post(C0) :-
    phrase(fd_constraint(C0, C), Aux),
    maplist(call_clpfd, Aux),
    call_clpfd(C).

call_clpfd(G) :- clpfd:G.

%   fd_constraint(+SICStusConstraint, -SWIConstraint)//
%   The list is the auxiliary reifications B #<==> C for constraints
%   found inside arithmetic.
fd_constraint(C, C) --> { var(C) }, !.
fd_constraint(C0, C) -->
    { connective(C0, Name, Args0) }, !,
    fd_constraints(Args0, Args),
    { C =.. [Name|Args] }.
fd_constraint(C0, C) -->
    { C0 =.. [Rel, L0, R0], comparison(Rel) }, !,
    fd_expr(L0, L),
    fd_expr(R0, R),
    { C =.. [Rel, L, R] }.
fd_constraint(C, C) --> [].

fd_constraints([], []) --> [].
fd_constraints([A0|As0], [A|As]) --> fd_constraint(A0, A), fd_constraints(As0, As).

%   SICStus and SWI names of the propositional connectives.
connective(A #<=> B,  #<==>, [A, B]).
connective(A #<==> B, #<==>, [A, B]).
connective(A #=> B,   #==>,  [A, B]).
connective(A #==> B,  #==>,  [A, B]).
connective(A #<= B,   #<==,  [A, B]).
connective(A #<== B,  #<==,  [A, B]).
connective(A #\/ B,   #\/,   [A, B]).
connective(A #/\ B,   #/\,   [A, B]).
connective(A #\ B,    #\,    [A, B]).
connective(#\ A,      #\,    [A]).

comparison(#=).
comparison(#\=).
comparison(#<).
comparison(#>).
comparison(#=<).
comparison(#>=).

reifiable(C) :- connective(C, _, _), !.
reifiable(C) :- compound(C), C =.. [Rel, _, _], comparison(Rel).

fd_expr(E, E) --> { var(E) }, !.
fd_expr(E, B) -->
    { reifiable(E) }, !,
    fd_constraint(E, C),
    [B #<==> C].
fd_expr(E0, P) -->
    { power(E0, B0, N0) }, !,
    fd_expr(B0, B),
    fd_expr(N0, N),
    power(B, N, P).
fd_expr(E0, E) -->
    { compound(E0), E0 =.. [F0|Args0], arithmetic_functor(F0, F) }, !,
    fd_exprs(Args0, Args),
    { E =.. [F|Args] }.
fd_expr(E, E) --> [].

fd_exprs([], []) --> [].
fd_exprs([A0|As0], [A|As]) --> fd_expr(A0, A), fd_exprs(As0, As).

%   SICStus names of the arithmetic functions and their SWI-Prolog names:
%   / divides integers truncating toward zero, as // does in SWI-Prolog.
arithmetic_functor(/, //) :- !.
arithmetic_functor(F, F) :-
    memberchk(F, [+, -, *, //, div, rdiv, mod, rem, abs, min, max]).

power(B ^ N, B, N).
power(pow(B, N), B, N).

%   P is B to the power N.  SWI-Prolog's own power loops when a negative
%   base meets a fixed result (2 #= (-1)^N) and gives 0 ^ N the value 0 for
%   a negative N, which has none; so the power is taken of the absolute
%   value of the base, and its sign is set by the parity of N.  A negative
%   exponent then leaves a value for the bases 1 and -1 only.
power(B, N, P) -->
    [ A #= abs(B),
      Q #= A ^ N,
      (N #>= 0) #\/ (A #\= 0),
      Negative #<==> ((B #< 0) #/\ (N mod 2 #= 1)),
      P #= Q * (1 - 2 * Negative)
    ].

%   A value argument of a global constraint that may be an expression.
fd_arith(E0, E) :-
    phrase(fd_expr(E0, E), Aux),
    maplist(call_clpfd, Aux).

%   The same as a variable or an integer, for arguments that need one.
fd_value(E, E) :- ( var(E) ; integer(E) ), !.
fd_value(E, V) :- fd_post(V #= E).

                /*******************************
                *      DOMAINS AND BOUNDS       *
                *******************************/

domain(Vars, Min, Max) :-
    must_be(list, Vars),
    Vars ins Min..Max.

fd_min(X, Min) :- fd_inf(X, Min).
fd_max(X, Max) :- fd_sup(X, Max).

                /*******************************
                *            LABELING           *
                *******************************/

:- meta_predicate labeling(:, ?).

%   labeling(:Options, +Vars)
%   Options: leftmost, min, max, ff, ffc, variable(Sel); step, enum,
%   bisect, value(Enum); up, down; all, best; minimize(E), maximize(E);
%   discrepancy(D).  When only the options that SWI-Prolog knows are used
%   and nobody listens to labeling steps, its own labeling does the work.
labeling(M:Options, Vars) :-
    must_be(list, Options),
    must_be(list, Vars),
    maplist(must_be_finite, Vars),
    foldl(label_option(M), Options, opts(leftmost, step, up, none, all), Opts),
    Opts = opts(Sel, Val, Ord, Disc, Goal),
    Strategy = strategy(Sel, Val, Ord),
    (   memberchk(Goal, [all, best])
    ->  label_vars(Strategy, Disc, Vars)
    ;   optimise(Goal, label_vars(Strategy, Disc, Vars))
    ).

must_be_finite(V) :-
    (   integer(V)
    ->  true
    ;   var(V), fd_size(V, Size), integer(Size)
    ->  true
    ;   var(V)
    ->  instantiation_error(V)
    ;   type_error(integer, V)
    ).

label_option(M, O, opts(S0, V0, R0, D0, G0), opts(S, V, R, D, G)) :-
    (   var(O)
    ->  instantiation_error(O)
    ;   selection_option(O)
    ->  S = O, V = V0, R = R0, D = D0, G = G0
    ;   O = variable(Sel)
    ->  S = variable(M:Sel), V = V0, R = R0, D = D0, G = G0
    ;   choice_option(O)
    ->  S = S0, V = O, R = R0, D = D0, G = G0
    ;   O = value(Enum)
    ->  S = S0, V = value(M:Enum), R = R0, D = D0, G = G0
    ;   memberchk(O, [up, down])
    ->  S = S0, V = V0, R = O, D = D0, G = G0
    ;   memberchk(O, [all, best])
    ->  S = S0, V = V0, R = R0, D = D0, (G0 == all -> G = O ; G = G0)
    ;   O = discrepancy(Max), integer(Max)
    ->  S = S0, V = V0, R = R0, D = Max, G = G0
    ;   optimise_option(O)
    ->  S = S0, V = V0, R = R0, D = D0, G = O
    ;   domain_error(labeling_option, O)
    ).

selection_option(leftmost).
selection_option(min).
selection_option(max).
selection_option(ff).
selection_option(ffc).

choice_option(step).
choice_option(enum).
choice_option(bisect).

optimise_option(minimize(_)).
optimise_option(maximize(_)).

label_vars(strategy(Sel, Val, Ord), none, Vars) :-
    atom(Sel), atom(Val),
    \+ labeling_hook(_), !,
    clpfd:labeling([Sel, Val, Ord], Vars).
label_vars(Strategy, Disc, Vars) :-
    next_label_id(Id),
    (   Disc == none -> Limit = inf ; Limit = Disc ),
    label(Vars, Strategy, Id, bb(0, Limit), _).

%   label(+Vars, +Strategy, +Id, +BB0, -BB)
%   Select a variable, narrow its domain with the value choice, and go on
%   with the rest; a variable that is still unbound stays in the list.
label(Vars0, Strategy, Id, BB0, BB) :-
    exclude(nonvar, Vars0, Vars),
    (   Vars == []
    ->  BB = BB0
    ;   Strategy = strategy(Sel, Val, Ord),
        select_var(Sel, Vars, X, Rest),
        (   nonvar(X)
        ->  label(Rest, Strategy, Id, BB0, BB)
        ;   hook_event(start, Id, X),
            (   choose(Val, Ord, X, Rest, Id, BB0, BB1),
                (   var(X), \+ memq(X, Rest)
                ->  Next = [X|Rest]
                ;   Next = Rest
                ),
                label(Next, Strategy, Id, BB1, BB)
            ;   hook_event(fail, Id, X),
                fail
            )
        )
    ).

memq(X, [Y|Ys]) :- ( X == Y -> true ; memq(X, Ys) ).

select_var(variable(Sel), Vars, X, Rest) :- !,
    call(Sel, Vars, X, Rest).
select_var(leftmost, [X|Rest], X, Rest) :- !.
select_var(Sel, [V|Vs], X, Rest) :-
    selection_key(Sel, V, K),
    best_var(Vs, Sel, V, K, X),
    exclude(==(X), [V|Vs], Rest).

%   The leftmost variable with the smallest key.
best_var([], _, X, _, X).
best_var([V|Vs], Sel, X0, K0, X) :-
    selection_key(Sel, V, K),
    (   K @< K0
    ->  best_var(Vs, Sel, V, K, X)
    ;   best_var(Vs, Sel, X0, K0, X)
    ).

selection_key(ff, V, S) :- fd_size(V, S).
selection_key(ffc, V, S-D) :- fd_size(V, S), fd_degree(V, D0), D is -D0.
selection_key(min, V, M) :- fd_inf(V, M).
selection_key(max, V, M) :- fd_sup(V, M0), M is -M0.

choose(value(Enum), _, X, Rest, _, BB0, BB) :- !,
    call(Enum, X, Rest, BB0, BB).
choose(step, Ord, X, _, Id, BB0, BB) :-
    end_value(Ord, X, V),
    (   first_bound(BB0, BB),
        step(Id, X, '$labeling_step'(X, =, V, step)),
        X = V
    ;   later_bound(BB0, BB),
        step(Id, X, '$labeling_step'(X, \=, V, step)),
        clpfd:(X #\= V)
    ).
choose(enum, Ord, X, _, Id, BB0, BB) :-
    fd_set(X, Set),
    fdset_to_list(Set, Values0),
    (   Ord == up -> Values = Values0 ; reverse(Values0, Values) ),
    Values = [First|_],
    member(V, Values),
    (   V == First -> first_bound(BB0, BB) ; later_bound(BB0, BB) ),
    step(Id, X, '$labeling_step'(X, =, V, enum)),
    X = V.
choose(bisect, Ord, X, _, Id, BB0, BB) :-
    fd_inf(X, Min),
    fd_sup(X, Max),
    Mid is (Min + Max) // 2,
    bisect_halves(Ord, Mid, Rel1, Rel2),
    (   first_bound(BB0, BB),
        bisect_step(Id, X, Rel1, Mid)
    ;   later_bound(BB0, BB),
        bisect_step(Id, X, Rel2, Mid)
    ).

end_value(up, X, V) :- fd_inf(X, V).
end_value(down, X, V) :- fd_sup(X, V).

bisect_halves(up, _, =<, >).
bisect_halves(down, _, >, =<).

bisect_step(Id, X, Rel, Mid) :-
    step(Id, X, '$labeling_step'(X, Rel, Mid, bisect)),
    fd_relation(Rel, FdRel),
    C =.. [FdRel, X, Mid],
    call_clpfd(C).

fd_relation(=<, #=<).
fd_relation(>, #>).
fd_relation(<, #<).
fd_relation(>=, #>=).

%   Search-tree bookkeeping passed to value(Enum): the number of
%   discrepancies (non-first branches) taken and the limit on them.
first_bound(BB, BB).

later_bound(bb(D0, Limit), bb(D, Limit)) :-
    D is D0 + 1,
    (   Limit == inf
    ->  true
    ;   D =< Limit
    ).

%   optimise(+Goal, :Label)
%   Branch and bound on the value V of the objective expression: tighten
%   the bound until no better solution exists, then give the solutions
%   with the best value.
:- meta_predicate optimise(+, 0).

optimise(Goal, Label) :-
    optimise_direction(Goal, E, Better),
    fd_post(V #= E),
    nb_setval(sics_clpfd_best, none),
    improve(V, Better, Label),
    nb_getval(sics_clpfd_best, Best),
    Best \== none,
    call_clpfd(V #= Best),
    Label.

optimise_direction(minimize(E), E, #<).
optimise_direction(maximize(E), E, #>).

improve(V, Better, Label) :-
    nb_getval(sics_clpfd_best, Best),
    (   \+ \+ ( ( Best == none -> true ; C =.. [Better, V, Best], call_clpfd(C) ),
                once(Label),
                integer(V),
                nb_setval(sics_clpfd_best, V) )
    ->  improve(V, Better, Label)
    ;   true
    ).

                /*******************************
                *        LABELING EVENTS        *
                *******************************/

%   The goal that library(fdbg) registers to hear labeling events (used
%   from there by module-qualified calls, not exported to programs); it is
%   called as call(Hook, Event, LabelId, Var) with Event start, fail or
%   step(Step).
:- dynamic labeling_hook/1.

next_label_id(Id) :-
    flag(sics_clpfd_label_id, Id0, Id0 + 1),
    Id is Id0 + 1,
    b_setval(sics_clpfd_label, Id).

hook_event(Event, Id, X) :-
    (   labeling_hook(Hook)
    ->  ignore(call(Hook, Event, Id, X))
    ;   true
    ).

step(Id, X, Step) :-
    hook_event(step(Step), Id, X).

%   labeling_step(?Var, +Step): a labeling step taken by a value(Enum)
%   predicate of the program, reported to the hook.
labeling_step(X, Step) :-
    (   nb_current(sics_clpfd_label, Id)
    ->  true
    ;   Id = 0
    ),
    step(Id, X, Step).

                /*******************************
                *       GLOBAL CONSTRAINTS      *
                *******************************/

minimum(Min, [X|Xs]) :-
    foldl(fold_with(min), Xs, X, Expr),
    fd_post(Min #= Expr).

maximum(Max, [X|Xs]) :-
    foldl(fold_with(max), Xs, X, Expr),
    fd_post(Max #= Expr).

fold_with(F, V, E0, E) :- E =.. [F, E0, V].

%   count(+Value, +List, +RelOp, ?Count): the number of elements of List
%   equal to Value stands in relation RelOp to Count.
count(Value, List, RelOp, Count) :-
    maplist(equals_value(Value), List, Bs),
    sum(Bs, RelOp, Count).

equals_value(Value, X, B) :- fd_post(B #<=> (X #= Value)).

%   assignment(?Xs, ?Ys): Xs is a permutation of 1..n and Ys its inverse.
assignment(Xs, Ys) :-
    length(Xs, N),
    length(Ys, N),
    Xs ins 1..N,
    Ys ins 1..N,
    clpfd:all_distinct(Xs),
    clpfd:all_distinct(Ys),
    numlist_or_empty(N, Is),
    maplist(inverse_at(Ys), Xs, Is),
    maplist(inverse_at(Xs), Ys, Is).

%   The element at position X of Ys is I.
inverse_at(Ys, X, I) :- clpfd:element(X, Ys, I).

numlist_or_empty(0, []) :- !.
numlist_or_empty(N, Is) :- numlist(1, N, Is).

circuit(Succ, Pred) :-
    clpfd:circuit(Succ),
    assignment(Succ, Pred).

sum(Xs, Rel, Value0) :-
    fd_arith(Value0, Value),
    clpfd:sum(Xs, Rel, Value).

scalar_product(Cs, Xs, Rel, Value0) :-
    fd_arith(Value0, Value),
    clpfd:scalar_product(Cs, Xs, Rel, Value).

scalar_product(Cs, Xs, Rel, Value, _Options) :-
    scalar_product(Cs, Xs, Rel, Value).

element(I0, Xs, V0) :-
    fd_value(I0, I),
    fd_value(V0, V),
    clpfd:element(I, Xs, V).

%   serialized(+Starts, +Durations): no two tasks overlap.  SWI's version
%   needs integer durations; otherwise each pair is ordered one way or the
%   other.
serialized(Starts, Durations) :-
    (   maplist(integer, Durations)
    ->  clpfd:serialized(Starts, Durations)
    ;   pairs_keys_values(Tasks, Starts, Durations),
        no_overlap(Tasks)
    ).

no_overlap([]).
no_overlap([S-D|Tasks]) :-
    maplist(ordered(S-D), Tasks),
    no_overlap(Tasks).

ordered(S1-D1, S2-D2) :- fd_post((S1 + D1 #=< S2) #\/ (S2 + D2 #=< S1)).

%   cumulative(+Tasks, +Options): SWI's version needs an integer limit; a
%   variable limit is handled by bounding, at the start of every task,
%   the total amount of the tasks running then.
cumulative(Tasks, Options) :-
    (   memberchk(limit(L), Options), var(L)
    ->  maplist(task_post, Tasks),
        maplist(load_at_start(Tasks, L), Tasks)
    ;   clpfd:cumulative(Tasks, Options)
    ).

task_post(task(S, D, E, R, _)) :-
    fd_post(E #= S + D),
    fd_post(D #>= 0),
    fd_post(R #>= 0).

load_at_start(Tasks, L, task(S, _, _, _, _)) :-
    maplist(running_amount(S), Tasks, Amounts),
    clpfd:sum(Amounts, #=<, L).

running_amount(T, task(S, _, E, R, _), A) :-
    fd_post(B #<=> (S #=< T #/\ T #< E)),
    fd_post(A #= B * R).

%   cumulative(+Starts, +Durations, +Resources, ?Limit)
cumulative(Starts, Durations, Resources, Limit) :-
    maplist(make_task, Starts, Durations, Resources, Tasks),
    cumulative(Tasks, [limit(Limit)]).

make_task(S, D, R, task(S, D, _, R, _)).
