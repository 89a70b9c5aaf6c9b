/*  The SICStus libraries a program may load with use_module(library(L)).
    All of them are loaded with the front end; loading one from a program
    imports the module that stands for it instead of the SWI-Prolog
    library of the same name, which has other contents or does not exist.
*/

:- module(sicstus_libraries, [import_library/3, bprolog_dialect/0]).

:- dynamic bprolog_dialect/0.      % asserted when running in the B-Prolog dialect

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
%   B-Prolog programs have the finite-domain built-ins already; loading
%   clpfd gives them the same ones again.
library_module(clpfd, Module) :-
    (   bprolog_dialect -> Module = bprolog ; Module = sics_clpfd ).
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
%   Imports the exported predicates and operators of Module into Into,
%   weakly as use_module/1 does (a predicate that Into defines itself keeps
%   its own definition), or only the predicates named by imports(List).
import_library(Module, Into, Options) :-
    option(imports(Imports), Options, all),
    (   Imports == all
    ->  catch('$import_list'(Into, Module, all, false), E, print_message(warning, E))
    ;   module_property(Module, exports(Exports)),
        include(exported(Exports), Imports, PIs),
        forall(member(PI, PIs), import_predicate(Module, Into, PI))
    ).

exported(Exports, PI) :- memberchk(PI, Exports).

import_predicate(Module, Into, Name/Arity) :-
    functor(Head, Name, Arity),
    (   predicate_property(Into:Head, defined),
        \+ predicate_property(Into:Head, imported_from(_))
    ->  true
    ;   catch(Into:import(Module:Name/Arity), E, print_message(warning, E))
    ).
