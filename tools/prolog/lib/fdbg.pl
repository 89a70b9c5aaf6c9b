/*  The parts of SICStus' finite-domain debugger that programs use to
    follow labeling: names for variables, annotation of terms with their
    domains, and a labeling hook called with start, fail and step(Step)
    events by labeling/2 of clpfd.pl.  Propagation events are not
    reported.
*/

:- module(fdbg,
          [ fdbg_on/0,
            fdbg_on/1,
            fdbg_off/0,
            fdbg_assign_name/2,
            fdbg_get_name/2,
            fdbg_current_name/2,
            fdbg_annotate/3,
            fdbg_label_show/3
          ]).

:- use_module(library(clp/clpfd)).
:- use_module(library(apply)).
:- use_module(library(lists)).
:- use_module(library(option)).
:- use_module(clpfd, []).

:- meta_predicate fdbg_on(:).

fdbg_on :- fdbg_on(user:[]).

%   fdbg_on(:Options): labeling_hook(H) (default fdbg_label_show/3),
%   file(File, Mode) or stream(S) for the output stream fdbg_output
%   (default user_error).  Constraint hooks are accepted and ignored.
fdbg_on(M:Options) :-
    must_be(list, Options),
    (   option(labeling_hook(Hook), Options)
    ->  LabelingHook = M:Hook
    ;   LabelingHook = fdbg:fdbg_label_show
    ),
    retractall(sics_clpfd:labeling_hook(_)),
    assertz(sics_clpfd:labeling_hook(LabelingHook)),
    (   option(file(File, Mode), Options)
    ->  open(File, Mode, Out),
        set_stream(Out, alias(fdbg_output))
    ;   option(stream(Out), Options)
    ->  set_stream(Out, alias(fdbg_output))
    ;   true
    ).

fdbg_off :-
    retractall(sics_clpfd:labeling_hook(_)).

default_output :- set_stream(user_error, alias(fdbg_output)).

:- initialization(default_output).
:- initialization(default_output, restore).

%   Names live in an attribute of the variable, so they follow it through
%   backtracking like its domain does.
attr_unify_hook(_, _).
attribute_goals(_) --> [].

%   fdbg_assign_name(+Term, ?Name): Name for Term; the variables inside
%   get Name followed by their argument positions, e.g. vars_2 for the
%   second element of a list named vars.
fdbg_assign_name(Term, Name) :-
    (   var(Name)
    ->  gensym(fdvar_, Name)
    ;   true
    ),
    name_subterms(Term, Name).

name_subterms(T, Name) :-
    (   var(T)
    ->  put_attr(T, fdbg, Name)
    ;   is_list(T)
    ->  foldl(name_element(Name), T, 1, _)
    ;   compound(T)
    ->  compound_name_arguments(T, _, Args),
        foldl(name_element(Name), Args, 1, _)
    ;   true
    ).

name_element(Name, T, I, I1) :-
    I1 is I + 1,
    atomic_list_concat([Name, '_', I], SubName),
    name_subterms(T, SubName).

fdbg_get_name(Var, Name) :-
    var(Var),
    get_attr(Var, fdbg, Name).

fdbg_current_name(Var, Name) :- fdbg_get_name(Var, Name).

%   fdbg_annotate(+Term0, -Term, -Vars): every constrained variable of
%   Term0 replaced by fdvar(Name, Var, Set), Set being its domain as an FD
%   set; Vars lists these fdvar terms.  Unnamed variables get a name.
fdbg_annotate(Term0, Term, Vars) :-
    term_variables(Term0, Vs0),
    include(fd_var, Vs0, Vs),
    maplist(fdvar_term, Vs, Vars),
    annotate(Term0, Vs, Vars, Term).

fdvar_term(V, fdvar(Name, V, Set)) :-
    (   fdbg_get_name(V, Name)
    ->  true
    ;   gensym(fdvar_, Name),
        put_attr(V, fdbg, Name)
    ),
    fd_set(V, Set).

annotate(T, Vs, Fs, A) :-
    (   var(T)
    ->  (   nth_identical(Vs, Fs, T, F) -> A = F ; A = T )
    ;   compound(T)
    ->  compound_name_arguments(T, N, Args0),
        maplist(annotate_in(Vs, Fs), Args0, Args),
        compound_name_arguments(A, N, Args)
    ;   A = T
    ).

annotate_in(Vs, Fs, T, A) :- annotate(T, Vs, Fs, A).

nth_identical([V|Vs], [F|Fs], X, R) :-
    (   V == X -> R = F ; nth_identical(Vs, Fs, X, R) ).

%   The default labeling hook: one line per event on fdbg_output.
fdbg_label_show(start, Id, X) :- !,
    (   fdbg_get_name(X, Name), fd_dom(X, Dom)
    ->  format(fdbg_output, "Labeling [~p, <~p>]: starting in range ~p.~n", [Id, Name, Dom])
    ;   format(fdbg_output, "Labeling [~p, <>]: starting.~n", [Id])
    ).
fdbg_label_show(fail, Id, X) :- !,
    label_name(X, Name),
    format(fdbg_output, "Labeling [~p, <~w>]: failed.~n~n", [Id, Name]).
fdbg_label_show(step(Step), Id, X) :-
    label_name(X, Name),
    format(fdbg_output, "Labeling [~p, <~w>]: ~p~n~n", [Id, Name, Step]).

label_name(X, Name) :- ( fdbg_get_name(X, Name) -> true ; Name = '' ).

%   The labeling-step report that value(Enum) predicates call.
clpfd:fdbg_labeling_step(X, Step) :- sics_clpfd:labeling_step(X, Step).
