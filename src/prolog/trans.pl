% Translator: turns the constraint atoms of one answer set (cspdomain/1,
% cspvar/3, required/1, label_order/2, label_option/1) into a constraint
% problem.  The atoms of the answer set are loaded in front of this text as
% data: each atom A as the fact zivor__fact(A), so that no atom can add a
% clause to a predicate of these programs.  translate_batch/0 prints a
% stand-alone program whose solve/1 a later run calls; solve/1 sets up and
% solves the problem in the running system.
%
% Only one of charsio (SICStus 3) and codesio (SICStus 4) exists on a given
% system; loading the other one fails harmlessly.
:- use_module(library(system)).
:- use_module(library(lists)).
:- use_module(library(charsio)).
:- use_module(library(terms)).
:- use_module(library(timeout)).
:- use_module(library(codesio)).

% ---------------------------------------------------------------------------
% Helpers that depend on the Prolog system in use.

sicstus4 :- current_module(codesio).

% B-Prolog runs the same text; it is the system with diffn/1 built in.
bprolog :- current_predicate(diffn/1).

my_nth(N, L, E) :- sicstus4, !, nth1(N, L, E).
my_nth(N, L, E) :- nth(N, L, E).

% Name of the list-position predicate that printed programs use.
nth_name(nth1) :- sicstus4, !.
nth_name(nth).

% findall/3 over facts that may not exist at all: an undefined predicate
% gives the empty list instead of an error.
findall_or_empty(T, G, L) :-
    current_prolog_flag(unknown, Old),
    set_prolog_flag(unknown, fail),
    (   catch(findall(T, G, L0), error(existence_error(_, _), _), L0 = [])
    ->  L = L0
    ;   L = []
    ),
    set_prolog_flag(unknown, Old).

% The variable paired with Name in Mapping.
get_var(Name, Mapping, Var) :-
    member((N, V), Mapping),
    N = Name, !,
    Var = V.

var_is_same(X, Y) :- X == Y.

% 1-based position of that very variable in Vars.
var_nth(N, Vars, Var) :- get_index(Vars, Var, N).

get_index(Vars, Var, N) :- get_index(Vars, Var, 1, N).
get_index([V|_], Var, N, N) :- var_is_same(V, Var), !.
get_index([_|Vs], Var, N0, N) :- N1 is N0 + 1, get_index(Vs, Var, N1, N).

turn_into_commas([], true).
turn_into_commas([G], G) :- !.
turn_into_commas([G|Gs], (G, C)) :- turn_into_commas(Gs, C).

% ---------------------------------------------------------------------------
% Entry points.

translate_batch :-
    set_prolog_flag(fileerrors, off),
    nodebug,
    set_prolog_flag(unknown, fail),
    write('=-=-=-=-='), nl,
    catch(translate, E, (report_error(E), fail)),
    halt.
translate_batch :-
    write('++failed'), nl,
    halt.

% An error raised while translating is reported as a translator message, so
% that it is not mistaken for a problem without solution.
report_error(E) :-
    write('***error while translating: '), writeq(E), nl.

translate :- translate(_).

% ---------------------------------------------------------------------------
% Reading.

parse(CSPDomain, Vars, Mapping, Domains, Constraints, LabelOptions) :-
    parse_cspdomain(CSPDomain),
    parse_cspvar(CSPDomain, Mapping, FactVars, Domains),
    parse_required(CSPDomain, Mapping, Constraints),
    parse_label_order(Mapping, FactVars, _OrderList, Vars),
    parse_label_options(Mapping, LabelOptions).

parse_cspdomain(D) :-
    findall_or_empty(X, zivor__fact(cspdomain(X)), Ds),
    (   Ds = [D0|_] -> D = D0 ; D = fd ).

parse_cspvar(CSPDomain, Mapping, Vars, Domains) :-
    findall_or_empty((N, Min, Max), zivor__fact(cspvar(N, Min, Max)), Facts),
    length(Facts, Len),
    length(Vars, Len),
    name_fd_vars(CSPDomain, Vars),
    pair_cspvars(Facts, Vars, Pairs, Domains),
    sort(Pairs, Mapping).

% Debugger names let the choice-stack program tell the variables apart.
name_fd_vars(fd, Vars) :- !,
    (   catch(fdbg_assign_name(Vars, myvars), error(existence_error(_, _), _), true)
    ->  true
    ;   true
    ).
name_fd_vars(_, _).

pair_cspvars([], [], [], []).
pair_cspvars([(N, Min, Max)|Fs], [V|Vs], [(N, V)|Ps], [(V, Min, Max)|Ds]) :-
    pair_cspvars(Fs, Vs, Ps, Ds).

parse_required(CSPDomain, Mapping, Constraints) :-
    findall_or_empty(C, zivor__fact(required(C)), Cs),
    parse_constraints(Cs, CSPDomain, Mapping, Constraints).

parse_constraints([], _, _, []).
parse_constraints([C|Cs], CSPDomain, Mapping, [O|Os]) :-
    C =.. [Rel|Args],
    parse_constraint(CSPDomain, Rel, Args, Mapping, O),
    parse_constraints(Cs, CSPDomain, Mapping, Os).

parse_constraint(CSPDomain, Rel, [E], Mapping, Out) :-
    is_local_constraint(Rel), !,
    map_local_constraint(CSPDomain, Rel, P),
    map_expr(E, Mapping, E1),
    Out =.. [P, E1].
parse_constraint(CSPDomain, Rel, [E1, E2], Mapping, Out) :-
    is_local_constraint(Rel), !,
    map_local_constraint(CSPDomain, Rel, P),
    map_expr(E1, Mapping, M1),
    map_expr(E2, Mapping, M2),
    Out =.. [P, M1, M2].
parse_constraint(_, Rel, Args, Mapping, Out) :-
    length(Args, N),
    is_global_constraint(Rel, N), !,
    map_global_constraint(Rel, N, PName),
    global_constraint_spec(Rel, N, Kinds),
    process_global_args(Kinds, Args, Mapping, Args1),
    Out =.. [PName|Args1].
parse_constraint(_, Rel, Args, _, _) :-
    C =.. [Rel|Args],
    write('***unhandled constraint: '), write(C), nl,
    fail.

% ---------------------------------------------------------------------------
% Mapping tables.

% local_relation(Encoded, FiniteDomain, RealOrRational)
local_relation(zivor__lt, #<, <).
local_relation(zivor__gt, #>, >).
local_relation(zivor__leq, #=<, =<).
local_relation(zivor__geq, #>=, >=).
local_relation(zivor__eq, #=, =).
% The linear solvers know only =\= for disequality.
local_relation(zivor__neq, #\=, =\=).
local_relation(zivor__impl_r, #=>, =>).
local_relation(zivor__impl_l, #<=, <=).
local_relation(zivor__or, #\/, \/).
local_relation(zivor__and, #/\, /\).
local_relation(zivor__xor, #\, \).
local_relation(zivor__diff, #<=>, <=>).
local_relation(zivor__not, #\, \).

is_local_constraint(E) :- atom(E), local_relation(E, _, _).

map_local_constraint(fd, E, P) :- !, local_relation(E, P, _).
map_local_constraint(_, E, P) :- local_relation(E, _, P).

map_csp_function(zivor__pl, +).
map_csp_function(zivor__mn, -).
map_csp_function(zivor__tm, *).
map_csp_function(zivor__dv, /).
map_csp_function(zivor__mod, mod).
map_csp_function(zivor__max, max).
map_csp_function(zivor__min, min).
map_csp_function(zivor__abs, abs).
map_csp_function(zivor__pow, pow).
map_csp_function(zivor__exp, exp).
map_csp_function(zivor__sin, sin).
map_csp_function(zivor__cos, cos).
map_csp_function(zivor__tan, tan).

% A comparison inside an expression is a reified constraint: always the
% finite-domain relation, whatever the problem's domain.
map_expr(E, Mapping, V) :-
    get_var(E, Mapping, V0), !,
    V = V0.
map_expr(E, _, E) :-
    number(E), !.
map_expr(E, Mapping, Out) :-
    compound(E),
    E =.. [F|Args],
    expr_functor(F, F1), !,
    map_exprs(Args, Mapping, Args1),
    Out =.. [F1|Args1].
map_expr(E, _, _) :-
    write('***unhandled expression '), write(E), nl,
    fail.

expr_functor(F, F1) :- map_csp_function(F, F1), !.
expr_functor(F, F1) :- local_relation(F, F1, _).

map_exprs([], _, []).
map_exprs([E|Es], Mapping, [O|Os]) :-
    map_expr(E, Mapping, O),
    map_exprs(Es, Mapping, Os).

% global_constraint_spec(Name, Arity, ArgumentKinds)
global_constraint_spec(zivor__sum, 3, [csp, rel(match_CSP_relation), expr]).
global_constraint_spec(minimum, 2, [expr, csp]).
global_constraint_spec(maximum, 2, [expr, csp]).
global_constraint_spec(scalar_product, 4, [asp, csp, rel(match_CSP_relation), expr]).
global_constraint_spec(serialized, 2, [csp, asp]).
global_constraint_spec(cumulative, 4, [csp, asp, asp, expr]).
global_constraint_spec(disjoint2, 4, [csp, asp, csp, asp]).
global_constraint_spec(all_different, 1, [csp]).
global_constraint_spec(all_distinct, 1, [csp]).
global_constraint_spec(count, 4, [expr, csp, rel(match_CSP_relation), expr]).
global_constraint_spec(element, 3, [expr, csp, expr]).
global_constraint_spec(assignment, 2, [csp, csp]).
global_constraint_spec(circuit, 1, [csp]).
global_constraint_spec(circuit, 2, [csp, csp]).

is_global_constraint(Name, Arity) :-
    atom(Name),
    global_constraint_spec(Name, Arity, _), !.

% Prolog name of a global constraint.  cumulative/4 and disjoint2/4 reach
% the execution program's wrappers for the system in use.
map_global_constraint(Name, Arity, PName) :-
    map_global_constraint_nargs(Name, Arity, PName0), !,
    PName = PName0.
map_global_constraint(Name, _, Name).

map_global_constraint_nargs(zivor__sum, 3, sum).
map_global_constraint_nargs(cumulative, 4, bp_cumulative) :- bprolog, !.
map_global_constraint_nargs(cumulative, 4, sics4_cumulative) :- sicstus4.
map_global_constraint_nargs(disjoint2, 4, bp_disjoint2) :- bprolog.

process_global_args([], [], _, []).
process_global_args([K|Ks], [A|As], Mapping, [O|Os]) :-
    process_global_arg(K, A, Mapping, O),
    process_global_args(Ks, As, Mapping, Os).

% The kind of an argument is not consulted: its form decides.
process_global_arg(_, list(F, N), Mapping, Out) :-
    form_var_list(F/N, Mapping, Vars),
    Vars \== [], !,
    Out = Vars.
process_global_arg(_, list(F, N), _, Out) :-
    !,
    form_gen_list(F, N, Out).
process_global_arg(_, A, Mapping, Out) :-
    compound(A),
    A =.. [extlist|Items],
    ext_items(Items, Mapping, Out0), !,
    Out = Out0.
process_global_arg(_, A, _, Out) :-
    atom(A),
    local_relation(A, P, _), !,
    Out = P.
process_global_arg(_, A, Mapping, Out) :-
    map_expr(A, Mapping, Out).

% Term of the form f(a1, ..., ak, _, ..., _) with N arguments that a name
% must unify with to match the pattern F/N.
pattern_term(F, N, T) :-
    atom(F), !,
    functor(T, F, N).
pattern_term(F, N, T) :-
    compound(F),
    F =.. [Name|As],
    length(As, K),
    K =< N,
    functor(T, Name, N),
    T =.. [Name|TAs],
    append(As, _, TAs).

% The variables whose names match F/N, in Mapping order.
form_var_list(F/N, Mapping, Vars) :-
    pattern_term(F, N, T), !,
    matching_vars(Mapping, T, Vars).
form_var_list(_, _, []).

matching_vars([], _, []).
matching_vars([(Name, V)|Ps], T, [V|Vs]) :-
    \+ Name \= T, !,
    matching_vars(Ps, T, Vs).
matching_vars([_|Ps], T, Vs) :-
    matching_vars(Ps, T, Vs).

% The last arguments of the facts that match F/N, in the standard order of
% the facts.
form_gen_list(F, N, Values) :-
    pattern_term(F, N, T), !,
    findall_or_empty(T, zivor__fact(T), Facts0),
    sort(Facts0, Facts),
    last_args(Facts, N, Values).
form_gen_list(_, _, []).

last_args([], _, []).
last_args([F|Fs], N, [V|Vs]) :-
    arg(N, F, V),
    last_args(Fs, N, Vs).

% Items of an explicit list: variable names give their variables, other
% atomic items themselves, other compound items the last argument of the
% fact equal to them.
ext_items([], _, []).
ext_items([I|Is], Mapping, [O|Os]) :-
    ext_item(I, Mapping, O),
    ext_items(Is, Mapping, Os).

ext_item(I, Mapping, V) :-
    is_csp_variable(I, Mapping), !,
    get_var(I, Mapping, V).
ext_item(I, _, I) :-
    atomic(I), !.
ext_item(I, _, V) :-
    form_rel_value_list(I, V).

is_csp_variable(Name, Mapping) :-
    get_var(Name, Mapping, _).

form_rel_value_list(Fact, V) :-
    functor(Fact, _, N),
    N > 0,
    findall_or_empty(Fact, zivor__fact(Fact), [_|_]),
    arg(N, Fact, V).

% ---------------------------------------------------------------------------
% Labeling order and options.

parse_label_order(Mapping, _Vars, OrderList, OrderedVars) :-
    findall_or_empty((N, Name), zivor__fact(label_order(Name, N)), ProgramOrder),
    check_stack_dump(ProgramOrder, OrderList),
    order_pairs(OrderList, Mapping, Mapping, Keyed, Rest),
    keysort(Keyed, Sorted),
    pair_values(Sorted, Placed),
    pair_vars(Rest, Others),
    append(Placed, Others, Ordered),
    distinct_vars(Ordered, OrderedVars).

% The order comes from a loaded choice stack when the choice-stack program
% is present and loaded one.
check_stack_dump(ProgramOrder, Order) :-
    current_predicate(lorv_check_stack_dump/2), !,
    lorv_check_stack_dump(ProgramOrder, Order).
check_stack_dump(Order, Order).

order_pairs([], _, Rest, [], Rest).
order_pairs([(N, Name)|Os], Mapping, Rest0, [N-V|KVs], Rest) :-
    get_var(Name, Mapping, V),
    remove_name(Rest0, Name, Rest1),
    order_pairs(Os, Mapping, Rest1, KVs, Rest).

remove_name([], _, []).
remove_name([(N, _)|Ps], Name, Ps) :- N = Name, !.
remove_name([P|Ps], Name, [P|Qs]) :- remove_name(Ps, Name, Qs).

pair_values([], []).
pair_values([_-V|Ps], [V|Vs]) :- pair_values(Ps, Vs).

pair_vars([], []).
pair_vars([(_, V)|Ps], [V|Vs]) :- pair_vars(Ps, Vs).

% A variable named twice in the labeling order is labeled at its first place.
distinct_vars(Vs, Ds) :- distinct_vars(Vs, [], Ds).
distinct_vars([], _, []).
distinct_vars([V|Vs], Seen, Ds) :-
    get_index(Seen, V, _), !,
    distinct_vars(Vs, Seen, Ds).
distinct_vars([V|Vs], Seen, [V|Ds]) :-
    distinct_vars(Vs, [V|Seen], Ds).

% An objective to minimize or maximize is an expression over the variables.
parse_label_options(Mapping, Options) :-
    findall_or_empty(O, zivor__fact(label_option(O)), Os),
    map_label_options(Os, Mapping, Options).

map_label_options([], _, []).
map_label_options([O|Os], Mapping, [L|Ls]) :-
    labeling_option(O, Mapping, L),
    map_label_options(Os, Mapping, Ls).

% min and max come encoded as functions; the other options as written.
labeling_option(O, _, L) :- atom(O), map_csp_function(O, L), valid_labeling_option(L), !.
labeling_option(O, _, O) :- valid_labeling_option(O), !.
labeling_option(O, Mapping, L) :-
    compound(O),
    O =.. [Goal, E],
    objective(Goal), !,
    map_expr(E, Mapping, E1),
    L =.. [Goal, E1].
labeling_option(O, _, _) :-
    write('***unknown labeling option '), write(O), nl,
    fail.

objective(minimize).
objective(maximize).

valid_labeling_option(leftmost).
valid_labeling_option(min).
valid_labeling_option(max).
valid_labeling_option(ff).
valid_labeling_option(ffc).
valid_labeling_option(step).
valid_labeling_option(enum).
valid_labeling_option(bisect).
valid_labeling_option(up).
valid_labeling_option(down).
valid_labeling_option(all).
valid_labeling_option(discrepancy(D)) :- integer(D), D >= 0.

% ---------------------------------------------------------------------------
% Printed program.

prepare_cspdomain(fd, use_module(library(clpfd))).
prepare_cspdomain(q, use_module(library(clpq))).
prepare_cspdomain(r, use_module(library(clpr))).

translate([(:- Directive), Solve]) :-
    parse(Domain, Vars, Mapping, Domains, Constraints, LabelOptions),
    prepare_cspdomain(Domain, Directive),
    numbervars(L, 10000, _),
    prepare_varlist(Vars, Mapping, Names),
    length(Vars, NVars),
    prepare_domains(Domains, Vars, L, DomGoals),
    prepare_constraints(Domain, Constraints, Vars, L, ConstrGoals, ConstrClauses),
    prepare_labeling(Domain, LabelOptions, Vars, L, LabelGoals),
    append([[length(L, NVars)], DomGoals, ConstrGoals, LabelGoals,
            [form_result(L, Names, R)]], Goals),
    turn_into_commas(Goals, Body),
    Solve = (solve(R) :- Body),
    dom_clause(Domain, DomClause),
    form_result_clauses(Domain, ResultClauses),
    append([[(:- Directive), (:- use_module(library(lists))), Solve, DomClause],
            ConstrClauses, ResultClauses], Program),
    portray_clauses(Program).

% Names of the variables, in the order of Vars.
prepare_varlist([], _, []).
prepare_varlist([V|Vs], Mapping, [N|Ns]) :-
    name_of_var(Mapping, V, N),
    prepare_varlist(Vs, Mapping, Ns).

name_of_var([(N, V0)|_], V, N) :- var_is_same(V0, V), !.
name_of_var([_|Ps], V, N) :- name_of_var(Ps, V, N).

prepare_domains([], _, _, []).
prepare_domains([(V, Min, Max)|Ds], Vars, L, [dom(I, L, Min, Max)|Gs]) :-
    var_nth(I, Vars, V),
    prepare_domains(Ds, Vars, L, Gs).

% One constr(K, LL) clause per constraint, K counting down to 0, so that the
% goals of solve/1 post the constraints in the order of the facts.
prepare_constraints(Domain, Cs, Vars, L, Goals, Clauses) :-
    length(Cs, N),
    K0 is N - 1,
    prepare_constraints(Cs, Domain, Vars, L, K0, Goals, Clauses).

prepare_constraints([], _, _, _, _, [], []).
prepare_constraints([C|Cs], Domain, Vars, L, K, [constr(K, L)|Gs], [Clause|Cls]) :-
    term_variables(C, CVars),
    select_goals(CVars, Vars, LL, Selects),
    posted_constraint(Domain, C, Post),
    append(Selects, [Post], Body0),
    turn_into_commas(Body0, Body),
    Clause = (constr(K, LL) :- Body),
    K1 is K - 1,
    prepare_constraints(Cs, Domain, Vars, L, K1, Gs, Cls).

select_goals([], _, _, []).
select_goals([V|Vs], Vars, LL, [G|Gs]) :-
    var_nth(I, Vars, V),
    nth_name(Nth),
    G =.. [Nth, I, LL, V],
    select_goals(Vs, Vars, LL, Gs).

posted_constraint(fd, C, C) :- !.
posted_constraint(_, C, {C}).

% The linear solvers find values without labeling.
% An objective's variables are taken from L before labeling.
prepare_labeling(fd, Options, Vars, L, Goals) :- !,
    term_variables(Options, OVars),
    select_goals(OVars, Vars, L, Selects),
    append(Selects, [labeling(Options, L)], Goals).
prepare_labeling(_, _, _, _, []).

dom_clause(Domain, (dom(I, L, Min, Max) :- Select, Post)) :-
    nth_name(Nth),
    Select =.. [Nth, I, L, E],
    domain_goal(Domain, E, Min, Max, Post).

domain_goal(fd, E, Min, Max, domain([E], Min, Max)) :- !.
domain_goal(_, E, Min, Max, {E >= Min, E =< Max}).

form_result_clauses(fd, [ form_result([], [], []),
                          (form_result([V|VT], [N|NT], [(N, V)|MT]) :-
                               form_result(VT, NT, MT)) ]) :- !.
form_result_clauses(_, [ (form_result(L, Names, R) :-
                              valued_pairs(L, Names, Pairs, Free, FreeNames),
                              dump(Free, FreeNames, Residual),
                              append(Pairs, Residual, R)),
                         valued_pairs([], [], [], [], []),
                         (valued_pairs([V|VT], [N|NT], [(N, V)|PT], F, FN) :-
                              nonvar(V), !,
                              valued_pairs(VT, NT, PT, F, FN)),
                         (valued_pairs([V|VT], [N|NT], PT, [V|F], [N|FN]) :-
                              valued_pairs(VT, NT, PT, F, FN)) ]).

portray_clauses([]).
portray_clauses([(:- D)|Cs]) :- !,
    write(':- '), portray_clause(D), nl,
    portray_clauses(Cs).
portray_clauses([C|Cs]) :-
    portray_clause(C), nl,
    portray_clauses(Cs).

% ---------------------------------------------------------------------------
% Solving in the running system.

solve(Solution) :-
    parse(Domain, Vars, Mapping, Domains, Constraints, LabelOptions),
    prepare_cspdomain(Domain, Directive),
    call(Directive),
    use_module(library(lists)),
    run_domains(Domain, Domains),
    run_constraints(Domain, Constraints),
    run_labeling(Domain, Vars, Mapping, LabelOptions, Solution).

run_domains(_, []).
run_domains(Domain, [(V, Min, Max)|Ds]) :-
    domain_goal(Domain, V, Min, Max, G),
    call(G),
    run_domains(Domain, Ds).

run_constraints(_, []).
run_constraints(Domain, [C|Cs]) :-
    posted_constraint(Domain, C, G),
    call(G),
    run_constraints(Domain, Cs).

run_labeling(fd, Vars, Mapping, LabelOptions, Mapping) :- !,
    choice_stack_call(lorv_store_fdvar_names(Mapping)),
    (   current_predicate(lorv_stack/1), lorv_stack(loaded)
    ->  write('using saved stack'), nl,
        labeling([variable(my_sel(ff)), value(my_enum(up)), all], Vars)
    ;   write('using stack from program'), nl,
        labeling(LabelOptions, Vars)
    ),
    choice_stack_call(lorv_output_stack).
run_labeling(_, Vars, Mapping, _, Solution) :-
    form_final_mapping(Vars, Mapping, Solution).

% The choice-stack program is part of the combined program only.
choice_stack_call(G) :-
    functor(G, Name, Arity),
    current_predicate(Name/Arity), !,
    call(G).
choice_stack_call(_).

% Pairs of the variables that have a value, then the constraints left on the
% others, written in terms of their names.
form_final_mapping(Vars, Mapping, Solution) :-
    valued_mapping(Mapping, Pairs),
    free_vars(Vars, Free),
    prepare_ifx_mapping(Free, Mapping, Names),
    dump(Free, Names, Residual),
    append(Pairs, Residual, Solution).

valued_mapping([], []).
valued_mapping([(N, V)|Ps], [(N, V)|Qs]) :- nonvar(V), !, valued_mapping(Ps, Qs).
valued_mapping([_|Ps], Qs) :- valued_mapping(Ps, Qs).

free_vars([], []).
free_vars([V|Vs], [V|Fs]) :- var(V), !, free_vars(Vs, Fs).
free_vars([_|Vs], Fs) :- free_vars(Vs, Fs).

% The name standing for each variable; a variable without one stays itself.
prepare_ifx_mapping([], _, []).
prepare_ifx_mapping([V|Vs], Mapping, [N|Ns]) :-
    (   name_of_var(Mapping, V, N0) -> N = N0 ; N = V ),
    prepare_ifx_mapping(Vs, Mapping, Ns).

% ---------------------------------------------------------------------------
% Replay of a loaded choice stack: variable selection and value choice for
% labeling/2 that follow the saved decisions first.  Their notes on the way
% the replay goes (PROBLEM: ...) are informational: they do not begin with
% "***", which would make a run that merely found no further solution count
% as failed.

to_csp_rel(<, #<).
to_csp_rel(>, #>).
to_csp_rel(=<, #=<).
to_csp_rel(>=, #>=).

invert_rel(<, >=).
invert_rel(>, =<).
invert_rel(=<, >).
invert_rel(>=, <).

% The decision Rel Val does not split Min..Max.
already_satisfied(Rel, Val, X) :-
    fd_min(X, Min),
    fd_max(X, Max),
    satisfied_in(Rel, Val, Min, Max).

satisfied_in(>, Val, Min, Max) :- ( Val < Min ; Val >= Max ), !.
satisfied_in(>=, Val, Min, Max) :- ( Val =< Min ; Val > Max ), !.
satisfied_in(<, Val, Min, Max) :- ( Val =< Min ; Val > Max ), !.
satisfied_in(=<, Val, Min, Max) :- ( Val < Min ; Val >= Max ), !.

% Answer-set name of a labeling variable.
fdvar_asp_name(X, Name) :-
    var(X),
    fdbg_annotate(X, fdvar(D, _, _), _),
    get_fdvar_name(D, Name).

% The first unbound variable of Vars that carries the debugger name D.
get_var_from_fdname(D, Vars, V) :-
    member(V, Vars),
    var(V),
    fdbg_annotate(V, fdvar(D1, _, _), _),
    D1 == D, !.
get_var_from_fdname(D, _, _) :-
    write('PROBLEM: cannot find variable for fdname '), write(D), nl,
    fail.

pop_stack_in :-
    retract(lorv_stack_in([_|S])), !,
    assertz(lorv_stack_in(S)).

my_sel(Fallback, Vars, Selected, Rest) :-
    lorv_stack_type(single),
    lorv_stack_in([bisect(Name, _, _)|More]), !,
    (   write('selecting '), writeq(Name), nl,
        get_fdvar_name(D, Name),
        get_var_from_fdname(D, Vars, V)
    ->  Selected = V,
        (   More == [] -> Rest = [] ; Rest = Vars )
    ;   write('latest my_sel variable has been assigned a value. Skipping it.'), nl,
        pop_stack_in,
        my_sel(Fallback, Vars, Selected, Rest)
    ).
my_sel(_, Vars, Selected, Vars) :-
    lorv_stack_type(merged),
    current_decision_level(Level),
    write('Decision level='), write(Level), nl,
    level_choices(Level, _, Entries),
    best_choice(Entries, Vars, Name, V), !,
    write('selecting '), writeq(Name), nl,
    Selected = V.
my_sel(leftmost, [V|Vs], V, Vs) :- !,
    write('PROBLEM: my_sel is resorting to leftmost'), nl.
my_sel(ff, Vars, Selected, Rest) :-
    write('PROBLEM: my_sel is resorting to ff'), nl,
    Vars = [V|Vs],
    fd_size(V, Size),
    my_sel_ff(Vs, V, Size, Selected, Rest).

% First fail: the first variable with the smallest domain; ties keep the
% earlier one.
my_sel_ff([], Best, _, Best, []).
my_sel_ff([V|Vs], Best, Size, Selected, Rest) :-
    nonvar(V), !,
    my_sel_ff(Vs, Best, Size, Selected, Rest).
my_sel_ff([V|Vs], Best, Size, Selected, [Best|Rest]) :-
    fd_size(V, S),
    S < Size, !,
    my_sel_ff(Vs, V, S, Selected, Rest).
my_sel_ff([V|Vs], Best, Size, Selected, [V|Rest]) :-
    my_sel_ff(Vs, Best, Size, Selected, Rest).

current_decision_level(Level) :-
    choice_stack(S), !,
    length(S, N),
    Level is N + 1.
current_decision_level(1).

level_choices(Level, Chain, Entries) :-
    lorv_stack_in(Chain),
    my_nth(Level, Chain, Entries).

% The first entry of a level whose variable is still to be decided.
best_choice([(E, _)|Es], Vars, Name, V) :-
    (   best_choice_for_var(E, Vars, Name, V, _) -> true
    ;   best_choice(Es, Vars, Name, V)
    ).

best_choice_for_var(bisect(Name, Rel, Val), Vars, Name, V, Rel) :-
    get_fdvar_name(D, Name),
    get_var_from_fdname(D, Vars, V),
    var(V),
    \+ already_satisfied(Rel, Val, V),
    fd_min(V, Min), fd_max(V, Max),
    write('the choice is '), write((V, Rel, Val, range(Min, Max))), nl.
best_choice_for_var(bisect2(Name, Rel), Vars, Name, V, Rel) :-
    get_fdvar_name(D, Name),
    get_var_from_fdname(D, Vars, V),
    var(V).

% The choice of the current level about the variable X named Name.
get_merged_choice_for_var(Name, X, Rel, Val) :-
    current_decision_level(Level),
    level_choices(Level, _, Entries),
    get_merged_choice(Entries, Name, X, Rel-Val).

get_merged_choice([(bisect(N, Rel, Val), _)|_], Name, X, Rel-Val) :-
    N = Name,
    \+ already_satisfied(Rel, Val, X), !.
get_merged_choice([(bisect2(N, Rel), _)|_], Name, X, Rel-Val) :-
    N = Name, !,
    fd_min(X, Min), fd_max(X, Max),
    splitting_value(Rel, Min, Max, Val).
get_merged_choice([_|Es], Name, X, Choice) :-
    get_merged_choice(Es, Name, X, Choice).

% The middle of Min..Max as the value of a half-decision, chosen so that
% both branches are proper parts of the domain (Min < Max): X =< M and
% X > M split at M, X < M and X >= M at M + 1.
splitting_value(Rel, Min, Max, Val) :-
    M is (Min + Max) // 2,
    (   ( Rel == (=<) ; Rel == (>) ) -> Val = M ; Val is M + 1 ).

my_enum(_, X, _, BB0, BB) :-
    fdvar_asp_name(X, Name),
    replay_choice(Name, X, Rel, Val), !,
    to_csp_rel(Rel, R),
    invert_rel(Rel, Inv),
    to_csp_rel(Inv, RI),
    (   report_step(X, forced(Name, Rel, Val)),
        first_bound(BB0, BB),
        post_relation(R, X, Val)
    ;   report_step(X, backtrack_from_forced(Name, Inv, Val)),
        later_bound(BB0, BB),
        post_relation(RI, X, Val)
    ).
my_enum(up, X, _, BB0, BB) :-
    fd_min(X, Min), fd_max(X, Max),
    M is (Min + Max) // 2,
    (   report_step(X, '$labeling_step'(var, =<, M, bisect)),
        first_bound(BB0, BB),
        post_relation(#=<, X, M)
    ;   report_step(X, '$labeling_step'(var, >, M, bisect)),
        later_bound(BB0, BB),
        post_relation(#>, X, M)
    ).
my_enum(down, X, _, BB0, BB) :-
    fd_min(X, Min), fd_max(X, Max),
    M is (Min + Max) // 2 + 1,
    (   report_step(X, '$labeling_step'(var, >=, M, bisect)),
        first_bound(BB0, BB),
        post_relation(#>=, X, M)
    ;   report_step(X, '$labeling_step'(var, <, M, bisect)),
        later_bound(BB0, BB),
        post_relation(#<, X, M)
    ).

% The saved decision to replay for the variable Name: the top of a single
% stack (popped), or the choice of the current level of a merged one.
replay_choice(Name, _, Rel, Val) :-
    lorv_stack_type(single), !,
    (   lorv_stack_in([bisect(N, Rel0, Val0)|_]), N = Name
    ->  pop_stack_in,
        Rel = Rel0, Val = Val0
    ;   write('PROBLEM: my_enum decision at top of stack not about variable '),
        write(Name), nl,
        fail
    ).
replay_choice(Name, X, Rel, Val) :-
    lorv_stack_type(merged),
    get_merged_choice_for_var(Name, X, Rel, Val).

post_relation(R, X, Val) :-
    G =.. [R, X, Val],
    call(G).

% Labeling steps go to the debugger's labeling hook, which records them.
report_step(X, Step) :-
    (   catch(clpfd:fdbg_labeling_step(X, Step), error(existence_error(_, _), _), true)
    ->  true
    ;   true
    ).
