/*  What SICStus programs find built in, set up in module user.

    A program that sets the flag unknown to fail switches SWI-Prolog's
    autoloader off for module user, so the libraries that programs use
    without loading them are imported now.
*/

:- module(user_builtins, [nth/3, nth/4, import_preloaded/0]).

:- use_module(library(lists)).
:- use_module(library(apply)).
:- use_module(timeout, [timers_running/0]).

preloaded([ lists, apply, listing, error, pairs, ordsets, terms, charsio,
            codesio, aggregate, readutil, occurs, sort, debug, gensym,
            random, assoc, ugraphs, yall, backcomp ]).

:- dynamic preloaded_module/1.

:- preloaded(Libraries),
   forall(member(L, Libraries),
          ( absolute_file_name(library(L), File, [file_type(prolog), access(read)]),
            use_module(File, []),
            module_property(M, file(File)),
            assertz(preloaded_module(M)) )).

%   import_preloaded
%   Weak imports, as use_module/1 makes them: a program may still define a
%   predicate of the same name for itself.  Done at start-up, because a
%   saved state keeps imports only as strong ones.
import_preloaded :-
    forall(( preloaded_module(M) ; M = user_builtins ),
           '$import_list'(user, M, all, false)).

%   SICStus 3 list access, counted from 1.
nth(N, List, Elem) :- nth1(N, List, Elem).
nth(N, List, Elem, Rest) :- nth1(N, List, Elem, Rest).

%   unknown=fail is what the programs want; SWI-Prolog's warning about it
%   would only add noise to their output.  So would the note that a
%   program's own predicate hides one of the libraries imported above,
%   which a SICStus program does not even know about.
:- multifile user:message_hook/3.
user:message_hook(unknown_in_module_user, warning, _).
user:message_hook(ignored_weak_import(user, _), warning, _).

%   Rational numbers of library(clpq) are written as SICStus writes them,
%   rat(N,D).
:- redefine_system_predicate(user:write(_)).
:- redefine_system_predicate(user:writeq(_)).
:- redefine_system_predicate(user:print(_)).
:- redefine_system_predicate(user:write(_, _)).
:- redefine_system_predicate(user:writeq(_, _)).
:- redefine_system_predicate(user:print(_, _)).

user:write(T) :- rat_terms(T, S), system:write(S).
user:writeq(T) :- rat_terms(T, S), system:writeq(S).
user:print(T) :- rat_terms(T, S), system:print(S).
user:write(Out, T) :- rat_terms(T, S), system:write(Out, S).
user:writeq(Out, T) :- rat_terms(T, S), system:writeq(Out, S).
user:print(Out, T) :- rat_terms(T, S), system:print(Out, S).

rat_terms(T, S) :-
    (   var(T)
    ->  S = T
    ;   rational(T), \+ integer(T)
    ->  rational(T, N, D),
        S = rat(N, D)
    ;   compound(T)
    ->  compound_name_arguments(T, F, Args0),
        maplist(rat_terms, Args0, Args),
        compound_name_arguments(S, F, Args)
    ;   S = T
    ).

%   A program that halts inside time_out/3 unwinds to the front end's top
%   level first, so that the timer thread is stopped and joined before the
%   process ends (halting with a live thread can hang SWI-Prolog's
%   clean-up); in a session, halting ends only the run of the program.
:- redefine_system_predicate(user:halt).
:- redefine_system_predicate(user:halt(_)).

user:halt :- user:halt(0).
user:halt(Status) :-
    (   ( timers_running ; nb_current(frontend_session, true) )
    ->  throw(frontend_halt(Status))
    ;   system:halt(Status)
    ).
