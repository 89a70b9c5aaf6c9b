/*  The SICStus libraries a program may load with use_module(library(L)).
    All of them are loaded with the front end; loading one from a program
    imports the module that stands for it instead of the SWI-Prolog
    library of the same name, which has other contents or does not exist.
*/

:- module(sicstus_libraries, [import_library/3]).

:- use_module(library(lists)).
:- use_module(library(option)).
:- use_module(clpfd, []).
:- use_module(clpq, []).
:- use_module(clpr, []).
:- use_module(fdbg, []).
:- use_module(system, []).
:- use_module(timeout, []).
:- use_module(library(dialect/sicstus4/file_systems), []).

%   library_module(?Library, ?Module)
library_module(clpfd, sics_clpfd).
library_module(clpq, sics_clpq).
library_module(clpr, sics_clpr).
library_module(fdbg, fdbg).
library_module(system, sics_system).
library_module(timeout, sics_timeout).
library_module(file_systems, file_systems).

:- multifile user:prolog_load_file/2.
user:prolog_load_file(Into:Spec, Options) :-
    nonvar(Spec),
    Spec = library(Name),
    atom(Name),
    library_module(Name, Module),
    import_library(Module, Into, Options).

%   import_library(+Module, +Into, +Options)
%   Imports the exported predicates (or those named by imports(List)) and
%   operators of Module into Into.  A predicate that Into defines itself
%   keeps its own definition.
import_library(Module, Into, Options) :-
    module_property(Module, exports(Exports)),
    option(imports(Imports), Options, all),
    (   Imports == all
    ->  PIs = Exports
    ;   include(exported(Exports), Imports, PIs)
    ),
    forall(member(PI, PIs), import_predicate(Module, Into, PI)),
    (   Imports == all,
        module_property(Module, exported_operators(Ops))
    ->  forall(member(op(P, T, N), Ops), op(P, T, Into:N))
    ;   true
    ).

exported(Exports, PI) :- memberchk(PI, Exports).

import_predicate(Module, Into, Name/Arity) :-
    functor(Head, Name, Arity),
    (   predicate_property(Into:Head, defined),
        \+ predicate_property(Into:Head, imported_from(_))
    ->  true
    ;   catch(Into:import(Module:Name/Arity), E, print_message(warning, E))
    ).
