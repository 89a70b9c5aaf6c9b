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
% Messages.  A refusal is one or more lines that begin with "***": what is
% wrong, then one line "***in constraint: A" for each constraint atom A
% concerned, written as the answer set shows it (so that it can be traced
% back to the program).  The reading then fails.

refuse(Pieces, Atoms) :-
    write('***'), write_pieces(Pieces), nl,
    in_constraint_lines(Atoms),
    fail.

write_pieces([]).
write_pieces([P|Ps]) :- write_piece(P), write_pieces(Ps).

write_piece(asp(T)) :- !, asp_text(T, A), write(A).
write_piece(P) :- write(P).

in_constraint_lines([]).
in_constraint_lines([A|As]) :-
    asp_text(A, T),
    write('***in constraint: '), write(T), nl,
    in_constraint_lines(As).

% Text of a term as the answer set shows it: strings (zivor__str(S)) in
% double quotes, integers beyond 32 bits and decimals as the
% zivor__num("...") terms that carried them, tuples (','(A, B) and
% zivor__tuple(...)) in brackets.
asp_text(T, A) :-
    phrase(asp_term(T), Codes),
    atom_codes(A, Codes).

asp_term(T) --> { var(T) }, !, "_".
asp_term(T) --> { integer(T) }, !,
    { number_codes(T, Ds) },
    (   { T >= -2147483648, T =< 2147483647 } -> Ds
    ;   "zivor__num(""", Ds, """)"
    ).
asp_term(T) --> { number(T) }, !, { number_codes(T, Ds) }, Ds.
asp_term(zivor__dec(M, E)) --> { integer(M), integer(E) }, !,
    { decimal_codes(M, E, Ds) },
    "zivor__num(""", Ds, """)".
asp_term(zivor__str(S)) --> { atom(S) }, !, asp_string(S).
asp_term(zivor__tuple) --> !, "()".
asp_term(T) --> { atom(T) }, !,
    (   { plain_name(T) ; T == '#sup' ; T == '#inf' }
    ->  { atom_codes(T, Cs) }, Cs
    ;   asp_string(T)
    ).
asp_term((A, B)) --> !, "(", asp_term(A), ",", asp_tuple_rest(B), ")".
asp_term(zivor__tuple(A)) --> !, "(", asp_term(A), ",)".
asp_term(T) --> { T =.. [zivor__tuple|Args] }, !, "(", asp_args(Args), ")".
asp_term(-(A)) --> { \+ number(A) }, !, "-", asp_term(A).
asp_term(T) -->
    { T =.. [F|Args], atom_codes(F, Cs) },
    Cs, "(", asp_args(Args), ")".

asp_tuple_rest((A, B)) --> !, asp_term(A), ",", asp_tuple_rest(B).
asp_tuple_rest(A) --> asp_term(A).

asp_args([A]) --> !, asp_term(A).
asp_args([A|As]) --> asp_term(A), ",", asp_args(As).

asp_string(S) --> { atom_codes(S, Cs) }, "\"", asp_string_codes(Cs), "\"".

asp_string_codes([]) --> [].
asp_string_codes([C|Cs]) --> asp_string_code(C), asp_string_codes(Cs).

asp_string_code(0'") --> !, "\\\"".
asp_string_code(0'\\) --> !, "\\\\".
asp_string_code(0'\n) --> !, "\\n".
asp_string_code(C) --> [C].

% A constant of the answer-set language: a lower-case letter first, then
% letters, digits, underscores and primes.
plain_name(A) :-
    atom_codes(A, [C|Cs]),
    ( C >= 0'a, C =< 0'z ; C =:= 0'_ ),
    name_codes(Cs).

name_codes([]).
name_codes([C|Cs]) :-
    ( C >= 0'a, C =< 0'z ; C >= 0'A, C =< 0'Z ; C >= 0'0, C =< 0'9 ; C =:= 0'_ ; C =:= 0'' ), !,
    name_codes(Cs).

% ---------------------------------------------------------------------------
% Numbers.  Integers are exact at any size.  A decimal d.ddd arrives as
% zivor__dec(M, E), meaning M / 10^E: over the rationals it stays that exact
% fraction, over the reals it becomes the float nearest to the decimal, and
% finite domains refuse it.

% The digits of the decimal M / 10^E, as written: -0.125 for zivor__dec(-125, 3).
decimal_codes(M, E, Codes) :-
    A is abs(M),
    number_codes(A, Ds0),
    length(Ds0, N),
    Pad is E + 1 - N,
    zeros(Pad, Zs),
    append(Zs, Ds0, Ds),
    length(Frac, E),
    append(Int, Frac, Ds),
    append(Int, [0'.|Frac], Unsigned),
    (   M < 0 -> Codes = [0'-|Unsigned] ; Codes = Unsigned ).

zeros(N, []) :- N =< 0, !.
zeros(N, [0'0|Zs]) :- N1 is N - 1, zeros(N1, Zs).

% number_value(Domain, Term, Value): the value of a number of the answer
% set in the problem's domain; fails for terms that are no numbers.
number_value(_, N, N) :- integer(N), !.
number_value(Domain, zivor__dec(M, E), V) :-
    integer(M), integer(E), E >= 0,
    decimal_value(Domain, M, E, V).

decimal_value(q, M, E, M / D) :- !, D is 10 ^ E.
decimal_value(r, M, E, F) :- !, decimal_codes(M, E, Cs), number_codes(F, Cs).
decimal_value(fd, M, E, _) :-
    refuse(['the decimal ', asp(zivor__dec(M, E)),
            ' cannot be used in cspdomain(fd), whose values are integers'], []).

% ---------------------------------------------------------------------------
% Reading.

parse(CSPDomain, Vars, Mapping, Domains, Constraints, LabelOptions) :-
    parse_cspdomain(CSPDomain),
    parse_cspvar(CSPDomain, Mapping, FactVars, Domains),
    parse_required(CSPDomain, Mapping, Constraints),
    parse_label_order(Mapping, FactVars, _OrderList, Vars),
    parse_label_options(CSPDomain, Mapping, LabelOptions).

% One domain per answer set, fd when none is given.
parse_cspdomain(D) :-
    findall_or_empty(X, zivor__fact(cspdomain(X)), Ds0),
    sort(Ds0, Ds),
    (   Ds = []
    ->  D = fd
    ;   Ds = [D0]
    ->  known_domain(D0),
        D = D0
    ;   domain_atoms(Ds, Atoms),
        refuse(['more than one constraint domain in the answer set'], Atoms)
    ).

known_domain(D) :- memberchk(D, [fd, q, r]), !.
known_domain(D) :-
    refuse(['unknown constraint domain ', asp(D), ': cspdomain/1 takes fd, q or r'],
           [cspdomain(D)]).

domain_atoms([], []).
domain_atoms([D|Ds], [cspdomain(D)|As]) :- domain_atoms(Ds, As).

% One variable per name; each cspvar fact bounds it, so that two facts for
% the same name give the intersection of their domains.
parse_cspvar(CSPDomain, Mapping, Vars, Domains) :-
    findall_or_empty(cspvar(N, Min, Max), zivor__fact(cspvar(N, Min, Max)), Facts),
    fact_names(Facts, Names0),
    sort(Names0, Names),
    length(Names, Len),
    length(Vars, Len),
    name_fd_vars(CSPDomain, Vars),
    pair_names(Names, Vars, Mapping),
    fact_domains(Facts, CSPDomain, Mapping, Domains).

fact_names([], []).
fact_names([cspvar(N, _, _)|Fs], [N|Ns]) :- fact_names(Fs, Ns).

pair_names([], [], []).
pair_names([N|Ns], [V|Vs], [(N, V)|Ps]) :- pair_names(Ns, Vs, Ps).

fact_domains([], _, _, []).
fact_domains([F|Fs], CSPDomain, Mapping, [(V, Min, Max)|Ds]) :-
    F = cspvar(N, Min0, Max0),
    get_var(N, Mapping, V),
    bound_value(CSPDomain, Min0, F, Min),
    bound_value(CSPDomain, Max0, F, Max),
    fact_domains(Fs, CSPDomain, Mapping, Ds).

bound_value(CSPDomain, B, Fact, V) :-
    (   number_value(CSPDomain, B, V0)
    ->  V = V0
    ;   zivor_decimal(B)
    ->  in_constraint_lines([Fact]), fail
    ;   refuse(['the bounds of a constraint variable must be numbers'], [Fact])
    ).

zivor_decimal(zivor__dec(_, _)).

% Debugger names let the choice-stack program tell the variables apart.
name_fd_vars(fd, Vars) :- !,
    (   catch(fdbg_assign_name(Vars, myvars), error(existence_error(_, _), _), true)
    ->  true
    ;   true
    ).
name_fd_vars(_, _).

% Each constraint is kept with its atom as the answer set shows it, the
% text that an error while posting it names.
parse_required(CSPDomain, Mapping, Constraints) :-
    findall_or_empty(C, zivor__fact(required(C)), Cs),
    parse_constraints(Cs, CSPDomain, Mapping, Constraints).

parse_constraints([], _, _, []).
parse_constraints([C|Cs], CSPDomain, Mapping, [O-Source|Os]) :-
    (   callable(C),
        C =.. [Rel|Args],
        parse_constraint(CSPDomain, Rel, Args, Mapping, O0)
    ->  O = O0
    ;   in_constraint_lines([required(C)]),
        fail
    ),
    asp_text(required(C), Source),
    parse_constraints(Cs, CSPDomain, Mapping, Os).

parse_constraint(CSPDomain, Rel, Args, Mapping, Out) :-
    is_local_constraint(Rel),
    length(Args, N),
    ( N =:= 1 ; N =:= 2 ), !,
    map_local_constraint(CSPDomain, Rel, P),
    map_exprs(Args, CSPDomain, Mapping, Args1),
    Out =.. [P|Args1].
parse_constraint(CSPDomain, zivor__sum, [L, R, E], Mapping, Out) :-
    CSPDomain \== fd, !,
    linear_sum(CSPDomain, L, R, E, Mapping, Out).
parse_constraint(CSPDomain, Rel, Args, Mapping, Out) :-
    length(Args, N),
    is_global_constraint(Rel, N), !,
    (   CSPDomain == fd
    ->  map_global_constraint(Rel, N, PName),
        global_constraint_spec(Rel, N, Kinds),
        process_global_args(Kinds, Args, CSPDomain, Mapping, Args1),
        Out =.. [PName|Args1]
    ;   refuse(['the global constraint ', Rel, ' is available in cspdomain(fd) only'], [])
    ).
parse_constraint(_, Rel, Args, _, _) :-
    C =.. [Rel|Args],
    refuse(['unhandled constraint: ', asp(C)], []).

% sum over the rationals and reals: the relation between the sum of the
% list and the value.
linear_sum(CSPDomain, L, R, E, Mapping, Out) :-
    process_global_arg(csp, L, CSPDomain, Mapping, Items),
    is_list(Items),
    atom(R),
    map_local_constraint(CSPDomain, R, P),
    map_expr(E, CSPDomain, Mapping, E1),
    sum_expr(Items, Sum),
    Out =.. [P, Sum, E1].

sum_expr([], 0).
sum_expr([X|Xs], S) :- sum_expr(Xs, X, S).
sum_expr([], S, S).
sum_expr([X|Xs], S0, S) :- sum_expr(Xs, S0 + X, S).

% ---------------------------------------------------------------------------
% Mapping tables.

% local_relation(Encoded, FiniteDomain, RealOrRational); the connectives
% have no relation over the rationals and reals (none).
local_relation(zivor__lt, #<, <).
local_relation(zivor__gt, #>, >).
local_relation(zivor__leq, #=<, =<).
local_relation(zivor__geq, #>=, >=).
local_relation(zivor__eq, #=, =).
% The linear solvers know only =\= for disequality.
local_relation(zivor__neq, #\=, =\=).
local_relation(zivor__impl_r, #=>, none).
local_relation(zivor__impl_l, #<=, none).
local_relation(zivor__or, #\/, none).
local_relation(zivor__and, #/\, none).
local_relation(zivor__xor, #\, none).
local_relation(zivor__diff, #<=>, none).
local_relation(zivor__not, #\, none).

is_local_constraint(E) :- atom(E), local_relation(E, _, _).

map_local_constraint(fd, E, P) :- !, local_relation(E, P, _).
map_local_constraint(D, E, P) :-
    local_relation(E, F, P0),
    (   P0 \== none
    ->  P = P0
    ;   refuse(['the connective ', F, ' is available in cspdomain(fd) only, not in cspdomain(',
                D, ')'], [])
    ).

map_csp_function(zivor__pl, +).
map_csp_function(zivor__mn, -).
map_csp_function(zivor__neg, -).
map_csp_function(zivor__tm, *).
map_csp_function(zivor__dv, /).
map_csp_function(zivor__mod, mod).
map_csp_function(zivor__rem, rem).
map_csp_function(zivor__max, max).
map_csp_function(zivor__min, min).
map_csp_function(zivor__abs, abs).
map_csp_function(zivor__pow, pow).
map_csp_function(zivor__exp, exp).
map_csp_function(zivor__sin, sin).
map_csp_function(zivor__cos, cos).
map_csp_function(zivor__tan, tan).

% csp_function(Encoded, Arity, Domains): the functions each domain has.
% Over the rationals a value must stay rational: no sine, cosine or
% tangent, and powers only with integer exponents (checked in map_expr).
% exp(A, B) is A to the power B, as in the linear solvers.
csp_function(zivor__pl, 2, [fd, q, r]).
csp_function(zivor__mn, 2, [fd, q, r]).
csp_function(zivor__mn, 1, [fd, q, r]).
csp_function(zivor__neg, 1, [fd, q, r]).
csp_function(zivor__tm, 2, [fd, q, r]).
csp_function(zivor__dv, 2, [fd, q, r]).
csp_function(zivor__mod, 2, [fd]).
csp_function(zivor__rem, 2, [fd]).
csp_function(zivor__max, 2, [fd, q, r]).
csp_function(zivor__min, 2, [fd, q, r]).
csp_function(zivor__abs, 1, [fd, q, r]).
csp_function(zivor__pow, 2, [fd, q, r]).
csp_function(zivor__exp, 2, [q, r]).
csp_function(zivor__sin, 1, [r]).
csp_function(zivor__cos, 1, [r]).
csp_function(zivor__tan, 1, [r]).

% map_expr(E, Domain, Mapping, Out): a variable name gives its variable, a
% number its value; a function its Prolog function over the mapped
% arguments.  A comparison inside an expression is a reified constraint,
% which only finite domains have.
map_expr(E, _, Mapping, V) :-
    get_var(E, Mapping, V0), !,
    V = V0.
map_expr(E, Domain, _, V) :-
    number_value(Domain, E, V0), !,
    V = V0.
map_expr(E, _, _, _) :-
    zivor_decimal(E), !,
    fail.
map_expr(E, Domain, Mapping, Out) :-
    compound(E),
    E =.. [F|Args],
    map_csp_function(F, F1), !,
    length(Args, N),
    available_function(F, N, F1, Domain, E),
    map_exprs(Args, Domain, Mapping, Args1),
    rational_power(Domain, F1, Args1, E),
    Out =.. [F1|Args1].
map_expr(E, Domain, Mapping, Out) :-
    compound(E),
    E =.. [F|Args],
    local_relation(F, F1, _), !,
    (   Domain == fd
    ->  map_exprs(Args, Domain, Mapping, Args1),
        Out =.. [F1|Args1]
    ;   refuse(['a comparison inside an expression (', F1, ') is available in cspdomain(fd) only'],
               [])
    ).
map_expr(E, _, _, _) :-
    (   atom(E) ; E = zivor__str(_) ), !,
    refuse(['undeclared constraint variable ', asp(E),
            ': no cspvar/3 atom of the answer set declares it'], []).
map_expr(E, _, _, _) :-
    refuse(['unhandled expression ', asp(E),
            ': neither a declared constraint variable nor a function'], []).

available_function(F, N, _, Domain, _) :-
    csp_function(F, N, Domains),
    memberchk(Domain, Domains), !.
available_function(F, N, F1, Domain, _) :-
    csp_function(F, N, _), !,
    refuse(['the function ', F1, ' is not available in cspdomain(', Domain, ')'], []).
available_function(_, N, F1, _, E) :-
    refuse(['unhandled expression ', asp(E), ': ', F1, ' does not take ', N, ' argument(s)'], []).

rational_power(q, F, [_, X], E) :-
    memberchk(F, [pow, exp]), !,
    (   integer(X)
    ->  true
    ;   refuse(['the power ', asp(E), ' needs an integer exponent in cspdomain(q), ',
                'where values are exact fractions'], [])
    ).
rational_power(_, _, _, _).

map_exprs([], _, _, []).
map_exprs([E|Es], Domain, Mapping, [O|Os]) :-
    map_expr(E, Domain, Mapping, O),
    map_exprs(Es, Domain, Mapping, Os).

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

process_global_args([], [], _, _, []).
process_global_args([K|Ks], [A|As], Domain, Mapping, [O|Os]) :-
    process_global_arg(K, A, Domain, Mapping, O),
    process_global_args(Ks, As, Domain, Mapping, Os).

% The kind of an argument is not consulted: its form decides.
process_global_arg(_, list(F, N), _, Mapping, Out) :-
    form_var_list(F/N, Mapping, Vars),
    Vars \== [], !,
    Out = Vars.
process_global_arg(_, list(F, N), Domain, _, Out) :-
    !,
    form_gen_list(F, N, Values),
    values_in_domain(Values, Domain, Out).
process_global_arg(_, A, Domain, Mapping, Out) :-
    compound(A),
    A =.. [extlist|Items],
    ext_items(Items, Domain, Mapping, Out0), !,
    Out = Out0.
process_global_arg(_, A, _, _, Out) :-
    atom(A),
    local_relation(A, P, _), !,
    Out = P.
process_global_arg(_, A, Domain, Mapping, Out) :-
    map_expr(A, Domain, Mapping, Out).

% Values taken from facts are numbers of the domain where they are numbers.
values_in_domain([], _, []).
values_in_domain([V0|Vs0], Domain, [V|Vs]) :-
    value_in_domain(V0, Domain, V),
    values_in_domain(Vs0, Domain, Vs).

value_in_domain(V0, Domain, V) :- number_value(Domain, V0, V), !.
value_in_domain(V0, _, _) :- zivor_decimal(V0), !, fail.
value_in_domain(V, _, V).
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
ext_items([], _, _, []).
ext_items([I|Is], Domain, Mapping, [O|Os]) :-
    ext_item(I, Domain, Mapping, O),
    ext_items(Is, Domain, Mapping, Os).

ext_item(I, _, Mapping, V) :-
    is_csp_variable(I, Mapping), !,
    get_var(I, Mapping, V).
ext_item(I, Domain, _, V) :-
    number_value(Domain, I, V0), !,
    V = V0.
ext_item(I, _, _, I) :-
    atomic(I), !.
ext_item(I, Domain, _, V) :-
    \+ zivor_decimal(I),
    form_rel_value_list(I, V0),
    value_in_domain(V0, Domain, V).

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
    (   get_var(Name, Mapping, V0)
    ->  V = V0
    ;   refuse(['label_order names no declared constraint variable: ', asp(Name)],
               [label_order(Name, N)])
    ),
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
% Finite domains take every option to labeling/2; the rationals and reals
% have no labeling and keep only their objectives, each as Objective-Atom,
% the atom for the message when it has no optimum.
parse_label_options(CSPDomain, Mapping, Options) :-
    findall_or_empty(O, zivor__fact(label_option(O)), Os),
    map_label_options(Os, CSPDomain, Mapping, Options).

map_label_options([], _, _, []).
map_label_options([O|Os], CSPDomain, Mapping, Ls) :-
    labeling_option(O, CSPDomain, Mapping, L),
    (   CSPDomain == fd -> Ls = [L|Ls1]
    ;   L = _-_ -> Ls = [L|Ls1]
    ;   Ls = Ls1
    ),
    map_label_options(Os, CSPDomain, Mapping, Ls1).

% min and max come encoded as functions; the other options as written.
labeling_option(O, _, _, L) :- atom(O), map_csp_function(O, L), valid_labeling_option(L), !.
labeling_option(O, _, _, O) :- valid_labeling_option(O), !.
labeling_option(O, CSPDomain, Mapping, L) :-
    compound(O),
    O =.. [Goal, E],
    objective(Goal), !,
    (   map_expr(E, CSPDomain, Mapping, E1)
    ->  true
    ;   in_constraint_lines([label_option(O)]),
        fail
    ),
    G =.. [Goal, E1],
    (   CSPDomain == fd
    ->  L = G
    ;   asp_text(label_option(O), Source),
        L = G-Source
    ).
labeling_option(O, _, _, _) :-
    refuse(['unknown labeling option ', asp(O)], [label_option(O)]).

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
    prepare_labeling(Domain, LabelOptions, Vars, Mapping, L, LabelGoals, Names-L,
                     ResultNames-Result),
    append([[length(L, NVars)], DomGoals, ConstrGoals, LabelGoals,
            [form_result(Result, ResultNames, R)]], Goals),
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

% An error raised while a constraint is posted names its atom.
prepare_constraints([], _, _, _, _, [], []).
prepare_constraints([C-Source|Cs], Domain, Vars, L, K,
                    [post_constraint(constr(K, L), Source)|Gs], [Clause|Cls]) :-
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

% An objective's variables are taken from L before labeling.  The linear
% solvers find values without labeling; objectives are optimised by the
% execution program's optimise_objectives/4 on all the variables in the
% order of their names (a labeling order means nothing there), whose Point
% (over the reals the values of an optimum) the result is then formed from:
% the last argument is the names and the list of the result, Names-L (the
% argument before) unless there are objectives.
prepare_labeling(fd, Options, Vars, _, L, Goals, Result, Result) :- !,
    term_variables(Options, OVars),
    select_goals(OVars, Vars, L, Selects),
    append(Selects, [labeling(Options, L)], Goals).
prepare_labeling(_, [], _, _, _, [], Result, Result) :- !.
prepare_labeling(D, Objectives, Vars, Mapping, L, Goals, _, MNames-Point) :-
    pair_names_vars(Mapping, MNames, MVars),
    select_goals(MVars, Vars, L, Selects),
    append(Selects, [optimise_objectives(D, Objectives, MVars, Point)], Goals).

pair_names_vars([], [], []).
pair_names_vars([(N, V)|Ps], [N|Ns], [V|Vs]) :- pair_names_vars(Ps, Ns, Vs).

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
run_constraints(Domain, [C-Source|Cs]) :-
    posted_constraint(Domain, C, G),
    post_constraint(G, Source),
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
run_labeling(_, Vars, Mapping, [], Solution) :- !,
    form_final_mapping(Vars, Mapping, Solution).
run_labeling(Domain, _, Mapping, Objectives, Solution) :-
    pair_names_vars(Mapping, Names, MVars),
    optimise_objectives(Domain, Objectives, MVars, Point),
    pair_names(Names, Point, PointMapping),
    form_final_mapping(Point, PointMapping, Solution).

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
