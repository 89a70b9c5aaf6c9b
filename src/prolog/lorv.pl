% Choice-stack program: records the chain of bisection decisions that
% finite-domain labeling makes, saves it to a choices file once labeling has
% succeeded, and loads a saved chain to steer the labeling of a later run.
% Works with the control facts lorv_prolog_stack_load/1,
% lorv_prolog_stack_save/1, lorv_prolog_stack_save_append/1 and
% lorv_prolog_stack_type/1 written behind the program.
:- use_module(library(system)).
:- use_module(library(clpfd)).
:- use_module(library(fdbg)).

:- dynamic varmap/2.
:- dynamic choice_stack/1.
:- dynamic lorv_stack/1.
:- dynamic lorv_stack_in/1.
:- dynamic lorv_stack_type/1.

% A control fact that may be missing altogether (the translation run has none).
lorv_control(G) :-
    catch(G, error(existence_error(_, _), _), fail).

% ---------------------------------------------------------------------------
% Names.

% Debugger name of an unbound variable.
lorv_fdvar_name(Var, D) :-
    var(Var),
    fdbg_annotate(Var, fdvar(D, _, _), _).

lorv_store_fdvar_names([]) :-
    retractall(choice_stack(_)),
    assertz(choice_stack([])).
lorv_store_fdvar_names([(Name, Var)|Ps]) :-
    (   lorv_fdvar_name(Var, D)
    ->  assertz(varmap(D, Name))
    ;   true
    ),
    lorv_store_fdvar_names(Ps).

% Debugger name to answer-set name, or back; a name without a pair stands
% for itself.
get_fdvar_name(D, Name) :-
    varmap(D, Name), !.
get_fdvar_name(D, D).

% ---------------------------------------------------------------------------
% Loading.

lorv_check_stack_dump(_, Order) :-
    lorv_control(lorv_prolog_stack_load(yes)),
    lorv_control(lorv_prolog_stack_load(file(F))),
    lorv_control(lorv_prolog_stack_type(Type)),
    file_exists(F), !,
    lorv_read_first_term(F, Chain),
    (   revstack_to_asp_order_list(1, Type, Chain, Order)
    ->  true
    ;   write('***the choices file '), writeq(F), write(' is not a '), write(Type),
        write(' choices file'), nl,
        fail
    ),
    assertz(lorv_stack(loaded)),
    assertz(lorv_stack_in(Chain)),
    assertz(lorv_stack_type(Type)),
    write('using: '), write(Order), nl.
lorv_check_stack_dump(Order, Order) :-
    assertz(lorv_stack(from_program)).

% The first term of the file, read as data; a file that cannot be read is
% reported.
lorv_read_first_term(F, T) :-
    catch(( open(F, read, S),
            call_cleanup(read_term(S, T, [syntax_errors(error)]), close(S)) ),
          E,
          ( write('***cannot read the choices file '), writeq(F), write(': '), writeq(E), nl,
            fail )).

revstack_to_asp_order_list(_, _, [], []) :- !.
revstack_to_asp_order_list(N, single, [bisect(Name, _, _)|Ds], [(N, Name)|Os]) :- !,
    N1 is N + 1,
    revstack_to_asp_order_list(N1, single, Ds, Os).
revstack_to_asp_order_list(N, merged, [Level|Ls], Order) :-
    revstack_to_asp_order_list_aux(N, Level, O1),
    N1 is N + 1,
    revstack_to_asp_order_list(N1, merged, Ls, O2),
    append(O1, O2, Order).

revstack_to_asp_order_list_aux(_, [], []).
revstack_to_asp_order_list_aux(N, [(bisect(Name, _, _), _)|Es], [(N, Name)|Os]) :- !,
    revstack_to_asp_order_list_aux(N, Es, Os).
revstack_to_asp_order_list_aux(N, [(bisect2(Name, _), _)|Es], [(N, Name)|Os]) :-
    revstack_to_asp_order_list_aux(N, Es, Os).

% ---------------------------------------------------------------------------
% Recording.

% The decisions that exclude a decision, in the order they are looked for.
inverse_entry(bisect(V, =<, X), bisect(V, >, X)).
inverse_entry(bisect(V, =<, X), bisect(V, >=, Y)) :- Y is X + 1.
inverse_entry(bisect(V, <, X), bisect(V, >=, X)).
inverse_entry(bisect(V, <, X), bisect(V, >, Y)) :- Y is X - 1.
inverse_entry(bisect(V, >, X), bisect(V, =<, X)).
inverse_entry(bisect(V, >, X), bisect(V, <, Y)) :- Y is X + 1.
inverse_entry(bisect(V, >=, X), bisect(V, <, X)).
inverse_entry(bisect(V, >=, X), bisect(V, =<, Y)) :- Y is X - 1.

to_stack0(Name, '$labeling_step'(_, Rel, Val, bisect)) :- !,
    to_stack(Name, bisect(Name, Rel, Val)).
to_stack0(Name, forced(_, Rel, Val)) :- !,
    to_stack(Name, bisect(Name, Rel, Val)).
to_stack0(Name, backtrack_from_forced(_, Rel, Val)) :-
    to_stack(Name, bisect(Name, Rel, Val)).

to_stack(_, D) :-
    choice_stack([D|_]), !.
to_stack(_, D) :-
    choice_stack(S),
    inverse_entry(D, Inv),
    lorv_position(S, Inv, 1, P), !,
    write('in backtrack of: '), write(D), write('; '), write(Inv),
    write(' at pos '), write(P), nl,
    length(Dropped, P),
    append(Dropped, Below, S),
    lorv_replace_stack([D|Below]),
    write([D|Below]), nl.
to_stack(_, D) :-
    choice_stack(S), !,
    lorv_replace_stack([D|S]).

lorv_position([E|_], E, P, P) :- !.
lorv_position([_|Es], E, P0, P) :-
    P1 is P0 + 1,
    lorv_position(Es, E, P1, P).

lorv_replace_stack(S) :-
    retractall(choice_stack(_)),
    assertz(choice_stack(S)).

% Called by the labeling hook when the labeling of a variable failed; the
% stack is kept as it is.
backtrack_stack(_) :-
    write('PROBLEM!!! backtrack_stack not properly implemented yet!!!'), nl.

% ---------------------------------------------------------------------------
% Saving.

lorv_output_stack :-
    lorv_control(lorv_prolog_stack_save(yes)),
    lorv_control(lorv_prolog_stack_save(file(F))),
    choice_stack(S), !,
    reverse(S, Chain),
    (   lorv_control(lorv_prolog_stack_save_append(yes))
    ->  Mode = append
    ;   Mode = write
    ),
    open(F, Mode, Out),
    writeq(Out, Chain), write(Out, '.'), nl(Out),
    close(Out).
lorv_output_stack.

% ---------------------------------------------------------------------------
% The labeling hook of the finite-domain debugger.

my_fdbg_label_show(start, I, Var) :-
    fdbg_annotate(Var, Annotated, _),
    Annotated = fdvar(D, _, Set), !,
    get_fdvar_name(D, Name),
    fdset_to_range(Set, Range),
    format(fdbg_output, "Labeling [~p, <~p>]: starting in range ~p.~n", [I, Name, Range]).
my_fdbg_label_show(start, I, _) :-
    format(fdbg_output, "Labeling [~p, <>]: starting.~n", [I]).
my_fdbg_label_show(fail, I, Var) :-
    lorv_fdvar_name(Var, D), !,
    get_fdvar_name(D, Name),
    backtrack_stack(Name),
    format(fdbg_output, "Labeling [~p, <~p>]: failed.~n~n", [I, Name]).
my_fdbg_label_show(fail, I, _) :-
    format(fdbg_output, "Labeling [~p, <>]: failed.~n~n", [I]).
my_fdbg_label_show(step(Step), I, Var) :-
    lorv_fdvar_name(Var, D), !,
    get_fdvar_name(D, Name),
    % Steps of a labeling that does not bisect are not recorded.
    (   to_stack0(Name, Step) -> true ; true ),
    fd_dom(Var, Dom), fd_min(Var, Min), fd_max(Var, Max),
    write('fd_dom is '), write(Dom), nl,
    write('fd_min is '), write(Min), nl,
    write('fd_max is '), write(Max), nl,
    write('step is '), write(Step), nl,
    format(fdbg_output, "Labeling [~p, <~p>]: ~p~n~n", [I, Name, Step]).
my_fdbg_label_show(step(Step), I, _) :-
    format(fdbg_output, "Labeling [~p, <>]: ~p~n~n", [I, Step]).
