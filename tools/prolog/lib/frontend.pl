/*  Command-line front end that runs SICStus-style and B-Prolog-style
    programs on SWI-Prolog.

    sicstus -l FILE             load FILE, then run its goal directives
    bp -g "['FILE']" [-s N]     the same through a consult goal; -s (a stack
                                size) is accepted and ignored
    bp -l FILE                  as sicstus -l FILE, in the B-Prolog dialect
    sicstus --session           (or bp --session) a session: reads commands
                                from standard input, one term each:
                                run('FILE') runs FILE as -l FILE would, in
                                a module of its own that is dropped
                                afterwards; keep("TEXT") loads the program
                                TEXT into the session's program module,
                                where it stays; run_text("TEXT") runs the
                                program TEXT as run/1 runs a file, in the
                                program module, emptied first of everything
                                but what keep/1 put there.  The end of each
                                command is the line "++end_run(S)." on
                                standard output, S the status that the
                                process would have ended with, after the
                                line "++end_run." on standard error (so
                                that a reader can tell which run wrote
                                what, even while the next one writes)

    SWI-Prolog loads a file with signals deferred, so a time-out or a
    termination signal would have no effect while a directive runs.  The
    goal directives of FILE are therefore recorded while it loads and run
    in file order once loading has finished; declarations (operators,
    modules, flags, dynamic ...) still take effect at load time because the
    rest of the file depends on them.

    Exit status: whatever the program passes to halt/1; 0 when it ends
    without halting; 1 after a load error or an uncaught error in a
    directive; termination signals end the process at once.  In a session
    each of these ends only the run of its file.
*/

:- module(frontend, [frontend_main/0]).

:- use_module(library(lists)).
:- use_module(library(apply)).
:- use_module(library(modules)).
:- use_module(sicstus_libraries).
:- use_module(user_builtins).
:- use_module(bprolog, []).

:- initialization(frontend_main, main).

frontend_main :-
    end_on_termination_signals,
    set_prolog_flag(autoload, true),     % a saved state starts without it
    current_prolog_flag(argv, Argv),
    (   command_line(Argv, Dialect, Goals)
    ->  enter_dialect(Dialect),
        maplist(run_top_goal, Goals),
        system:halt(0)
    ;   usage
    ).

% Default actions: the kernel ends the process at once, wherever it is.
end_on_termination_signals :-
    forall(member(Sig, [int, term, hup]), on_signal(Sig, _, default)).

%   Sets up module user for the program: the preloaded libraries, double
%   quotes read as code lists (both dialects), and under B-Prolog its
%   finite-domain built-ins.
enter_dialect(Dialect) :-
    import_preloaded,
    pin_unknown_flags,
    set_prolog_flag(user:double_quotes, codes),
    (   Dialect == bprolog
    ->  assertz(sicstus_libraries:bprolog_dialect),
        import_library(bprolog, user, [])
    ;   true
    ).

%   A program that sets unknown to fail in user must not change how the
%   front end's own modules behave, which would otherwise inherit the flag
%   (a saved state does not keep the module-local settings).
pin_unknown_flags :-
    forall(member(M, [ frontend, sicstus_libraries, user_builtins, sics_clpfd,
                       sics_clpq, sics_clpr, fdbg, sics_system, sics_timeout,
                       bprolog ]),
           set_prolog_flag(M:unknown, error)).

%   command_line(+Argv, -Dialect, -Goals)

command_line([Dialect0|Args], Dialect, Goals) :-
    atom_concat('--dialect=', Dialect, Dialect0),
    phrase(options(Dialect, Goals), Args).

options(D, Goals) --> [Opt], { ignored_option(D, Opt) }, !, options(D, Goals).
options(D, Goals) --> [Opt, _], { ignored_option_with_value(D, Opt) }, !, options(D, Goals).
options(D, [load(File)|Goals]) --> ['-l', File0], !,
    { atom(File0) -> File = File0 ; atom_string(File, File0) },
    options(D, Goals).
options(_, [session]) --> ['--session'], !.
options(bprolog, [goal(Goal)|Goals]) --> ['-g', Text], !,
    { goal_text(Text, Goal) },
    options(bprolog, Goals).
options(_, []) --> [].

ignored_option(sicstus, Opt) :- memberchk(Opt, ['-f', '--noinfo', '--nologo', '-q']).
ignored_option(bprolog, Opt) :- memberchk(Opt, ['-q']).
% B-Prolog's -s sets a stack size; SWI-Prolog grows its stacks itself.
ignored_option_with_value(bprolog, '-s').

goal_text(Text, Goal) :-
    catch(term_string(Goal, Text), E, (print_message(error, E), system:halt(1))),
    (   callable(Goal)
    ->  true
    ;   print_message(error, type_error(callable, Goal)), system:halt(1)
    ).

usage :-
    format(user_error, "usage: sicstus -l FILE | bp -l FILE | bp -g \"['FILE']\" [-s N] | sicstus --session | bp --session~n", []),
    system:halt(2).

%   run_top_goal(+Goal)
%   A file is loaded with its goal directives deferred; a consult goal
%   [F1, ...] loads each file so; any other goal runs as a directive.

run_top_goal(load(File)) :-
    load_deferred(user, File).
run_top_goal(goal(Files)) :-
    is_list(Files), Files \== [], !,
    maplist(load_deferred(user), Files).
run_top_goal(goal(Goal)) :-
    run_directive(user:Goal).
run_top_goal(session) :-
    nb_setval(frontend_session, true),
    prompt(_, ''),
    % The output of a run reaches the reader when the run waits for it (a
    % solution, the end of the run), not line by line: a write to the pipe
    % for every line woke the reader for every line.
    set_stream(user_output, buffer(full)),
    session_commands,
    sics_timeout:stop_lasting_timer.

%   Each run starts with the flags that the session started with, as a
%   process of its own would: a program that set unknown to fail
%   (which also switches autoloading off) must not leave it so for the next
%   one.
restore_session_flags :-
    set_prolog_flag(user:unknown, error),
    set_prolog_flag(user:double_quotes, codes),
    set_prolog_flag(autoload, true).

%   The process ends, or in a session the run of the current file.
end_with_status(Status) :-
    (   nb_current(frontend_session, true)
    ->  throw(frontend_halt(Status))
    ;   system:halt(Status)
    ).

%   A run may be asked for more solutions ahead of the ones it reports, or
%   for all of them; the words it leaves unread when it ends are passed
%   over.
session_commands :-
    read_term(user_input, Command, [double_quotes(string)]),
    (   Command == end_of_file
    ->  true
    ;   memberchk(Command, [more, all])
    ->  session_commands
    ;   session_command(Command)
    ->  session_commands
    ;   print_message(error, format("not a session command: ~q", [Command])),
        sics_timeout:stop_lasting_timer,
        system:halt(2)
    ).

session_command(Command) :-
    nonvar(Command),
    session_command_goal(Command, Goal),
    session_run_goal(Goal).

%   A file is loaded into a module of its own, which inherits from user
%   what the dialect set up there; the module and everything the program
%   defined or asserted go when the run ends.  A program text runs in the
%   program module, which keeps what keep/1 loaded (compiled once for all
%   the runs) and loses everything else before each run.
session_command_goal(run(File), Goal) :-
    atom(File),
    Goal = in_temporary_module(M, session_module(M), load_deferred(M, File)).
session_command_goal(keep(Text), keep_text(Text)) :-
    string(Text).
session_command_goal(run_text(Text), run_text(Text)) :-
    string(Text).

session_run_goal(Goal) :-
    flag(frontend_run_errors, _, 0),
    restore_session_flags,
    catch(Goal, frontend_halt(Status0), true),
    (   var(Status0) -> Status1 = 0 ; Status1 = Status0 ),
    % As a process that printed errors ends with status 1 where it would
    % have ended with 0.
    (   Status1 == 0, flag(frontend_run_errors, N, N), N > 0
    ->  Status = 1
    ;   Status = Status1
    ),
    retractall(deferred(_, _, _)),
    format(user_error, "++end_run.~n", []),
    flush_output(user_error),
    format(user_output, "++end_run(~w).~n", [Status]),
    flush_output(user_output).

%   The program's calls of the system predicates that user redefines (halt,
%   which ends only the run; write and its kin, which write rationals as
%   rat(N,D)) are compiled in its module, where they would be the system's:
%   they go to user's.
session_module(M) :-
    set_prolog_flag(M:double_quotes, codes),
    forall(redefined_in_user(Head),
           (   redefine_system_predicate(M:Head),
               assertz(M:(Head :- user:Head))
           )),
    (   sicstus_libraries:bprolog_dialect
    ->  import_library(bprolog, M, [])
    ;   true
    ).

%   The program module, made on first use.  The libraries that a program
%   asks for are imported into a module of their own that the program
%   module inherits from (and its operators with it), so that clearing the
%   program module need not look at every predicate of the libraries.
program_module(frontend_program) :-
    current_module(frontend_program), !.
program_module(M) :-
    M = frontend_program,
    add_import_module(M, frontend_libraries, start),
    session_module(M),
    redefine_system_predicate(M:use_module(_)),
    assertz(M:(use_module(Spec) :- frontend:program_use_module(Spec))),
    forall(local_predicate(M, Head), assertz(kept_predicate(Head, code))).

%   use_module/1 called while a program runs (the execution program loads
%   library(system) in every run): a library whose predicates the program
%   module imports already has nothing left to import, and loading it again
%   would cost more than the rest of a small run.
program_use_module(Spec) :-
    (   nonvar(Spec), Spec = library(Name), atom(Name),
        sicstus_libraries:library_module(Name, Module),
        module_property(Module, exports(Exports)),
        forall(member(PI, Exports), imported_into(frontend_program, Module, PI))
    ->  true
    ;   use_module(frontend_program:Spec)
    ).

%   Whether Into imports the predicate PI that Module exports, from where
%   Module has it.
imported_into(Into, Module, Name/Arity) :-
    functor(Head, Name, Arity),
    '$get_predicate_attribute'(Into:Head, imported, From),
    (   '$get_predicate_attribute'(Module:Head, imported, Source)
    ->  From == Source
    ;   From == Module
    ).

%   The predicates of the program module that outlive a run: those that
%   session_module/1 set up and those that keep/1 compiled.  Their clauses
%   stay, except those of the dynamic predicates of the kept program (its
%   state), which each run starts without.
:- dynamic kept_predicate/2.    % kept_predicate(Head, code | state)

record_kept_predicates(M) :-
    forall(( local_predicate(M, Head), \+ kept_predicate(Head, _) ),
           (   predicate_property(M:Head, dynamic)
           ->  assertz(kept_predicate(Head, state))
           ;   assertz(kept_predicate(Head, code))
           )).

local_predicate(M, Head) :-
    current_predicate(_, M:Head),
    \+ predicate_property(M:Head, imported_from(_)).

keep_text(Text) :-
    program_module(M),
    setup_call_cleanup(open_string(Text, S),
                       load_files(M:frontend_kept, [stream(S), silent(true)]),
                       close(S)),
    record_kept_predicates(M).

%   Everything that a run put into the program module goes: the predicates
%   it defined and the clauses of the kept dynamic predicates.  (The flags
%   that a program sets are those of user, which each run starts from
%   afresh.)  Imports stay for the next run, which drops them when it asks
%   for other libraries (use_library/1).
%
%   The predicates that the run's text defined are known; finding any other
%   means looking at every predicate of the module, most of them kept, which
%   would be much of a small run.  That is done only when something else may
%   be there: when the module's program size (definitions and clauses)
%   differs from what it was once cleared, or a predicate that was taken
%   away (whose definition stays, without clauses) is defined again.
:- dynamic run_defined/2,       % defined by the text of the run
           taken_away/2.        % once defined in the program module

clear_program_module(M) :-
    retractall(run_library_seen(_)),
    forall(kept_predicate(Head, state), retractall(M:Head)),
    forall(retract(run_defined(Name, Arity)), take_away(M, Name/Arity)),
    module_property(M, program_size(Size)),
    (   nb_current(frontend_cleared_size, Size),
        \+ ( taken_away(Name, Arity), defined_here(M, Name/Arity) )
    ->  true
    ;   findall(Name/Arity,
                ( current_predicate(_, M:Head),
                  \+ kept_predicate(Head, _),
                  \+ imported(M:Head),
                  functor(Head, Name, Arity) ),
                PIs),
        forall(member(PI, PIs), take_away(M, PI)),
        module_property(M, program_size(Cleared)),
        nb_setval(frontend_cleared_size, Cleared)
    ).

take_away(M, Name/Arity) :-
    abolish(M:Name/Arity),
    (   taken_away(Name, Arity) -> true ; assertz(taken_away(Name, Arity)) ).

defined_here(M, Name/Arity) :-
    functor(Head, Name, Arity),
    '$get_predicate_attribute'(M:Head, defined, 1),
    \+ imported(M:Head),
    \+ kept_predicate(Head, _).

note_run_defined(Head) :-
    functor(Head, Name, Arity),
    (   run_defined(Name, Arity) -> true
    ;   kept_predicate(Head, _) -> true
    ;   assertz(run_defined(Name, Arity))
    ).

%   The test of predicate_property(M:Head, imported_from(_)), without its
%   cost, which would be most of the time of a small run.
imported(M:Head) :-
    '$get_predicate_attribute'(M:Head, imported, _).

%   The libraries imported for the runs: a run that asks for the same
%   libraries as the one before finds them imported; importing them again
%   would cost more than the rest of a small run.  A run that asks for
%   others starts from no imports, so that it sees the libraries that it
%   asks for and no other.
:- dynamic run_library/1,       % imported for the runs
           run_library_seen/1.  % asked for by this run

use_library(Spec) :-
    (   run_library(Spec)
    ->  true
    ;   drop_imports,
        forall(run_library_seen(Seen), import_library(Seen)),
        import_library(Spec)
    ),
    assertz(run_library_seen(Spec)).

%   After the run's declarations: no library imported that it did not ask
%   for.
only_libraries_seen :-
    (   run_library(Spec), \+ run_library_seen(Spec)
    ->  drop_imports,
        forall(run_library_seen(Seen), import_library(Seen))
    ;   true
    ).

import_library(Spec) :-
    frontend_libraries:use_module(Spec),
    assertz(run_library(Spec)).

%   The program module's own imports go too: a predicate that it found
%   through the library module is linked there, to the library that had it.
drop_imports :-
    retractall(run_library(_)),
    forall(member(M, [frontend_libraries, frontend_program]),
           forall(( current_predicate(_, M:Head), imported(M:Head) ),
                  ( functor(Head, Name, Arity), abolish(M:Name/Arity) ))).

%   The program text is read clause by clause into the program module:
%   declarations take effect at once, goal directives are deferred as when
%   a file is loaded, and the clauses are added in order.
run_text(Text) :-
    program_module(M),
    clear_program_module(M),
    flag(frontend_load_errors, _, 0),
    setup_call_cleanup(open_string(Text, S), read_program(S, M), close(S)),
    only_libraries_seen,
    (   flag(frontend_load_errors, 0, 0)
    ->  true
    ;   end_with_status(1)
    ),
    run_deferred.

read_program(S, M) :-
    catch(read_term(S, Term, [module(M), syntax_errors(error)]), E, true),
    (   nonvar(E)
    ->  load_error(E)
    ;   Term == end_of_file
    ->  true
    ;   add_program_term(M, Term),
        read_program(S, M)
    ).

load_error(E) :-
    print_message(error, E),
    flag(frontend_load_errors, N, N+1).

add_program_term(M, Term) :-
    directive_goal(Term, Goal), !,
    (   nonvar(Goal), Goal = use_module(Spec)
    ->  catch(use_library(Spec), E, load_error(E))
    ;   declaration(Goal)
    ->  catch(M:Goal, E, load_error(E))
    ;   initialization_goal(Goal, G)
    ->  assertz(deferred(initialization, M, G))
    ;   assertz(deferred(directive, M, Goal))
    ).
add_program_term(M, Term) :-
    (   nonvar(Term), Term = (_ --> _)
    ->  dcg_translate_rule(Term, Clause)
    ;   Clause = Term
    ),
    catch(add_clause(M, Clause), E, load_error(E)).

%   A clause of a predicate that the module imports defines it anew.
add_clause(M, Clause) :-
    (   nonvar(Clause), Clause = (Head :- _) -> true ; Head = Clause ),
    (   callable(Head), imported(M:Head)
    ->  functor(Head, Name, Arity),
        abolish(M:Name/Arity)
    ;   true
    ),
    (   callable(Head) -> note_run_defined(Head) ; true ),
    assertz(M:Clause).

redefined_in_user(Head) :-
    current_predicate(user:Name/Arity),
    functor(Head, Name, Arity),
    predicate_property(system:Head, defined),
    \+ predicate_property(system:Head, dynamic),
    \+ predicate_property(user:Head, imported_from(_)).

load_deferred(Module, File) :-
    (   absolute_file_name(File, Path,
                           [file_type(prolog), access(read), file_errors(fail)])
    ->  true
    ;   print_message(error, error(existence_error(source_sink, File), _)),
        end_with_status(1)
    ),
    flag(frontend_load_errors, _, 0),
    setup_call_cleanup(nb_setval(frontend_deferring, Path),
                       load_files(Module:Path, [silent(true)]),
                       nb_setval(frontend_deferring, [])),
    (   flag(frontend_load_errors, 0, 0)
    ->  true
    ;   end_with_status(1)
    ),
    run_deferred.

:- dynamic deferred/3.          % deferred(Kind, Module, Goal)


directive_goal((:- G), G).
directive_goal((?- G), G).

initialization_goal(initialization(G), G).
initialization_goal(initialization(G, _), G).

deferring_this_source :-
    nb_current(frontend_deferring, Path),
    Path \== [],
    prolog_load_context(source, Path).

%   Directives that change how the rest of the file is read or compiled.
declaration(G) :- var(G), !, fail.
declaration((A, B)) :- declaration(A), declaration(B).
declaration(G) :-
    functor(G, Name, Arity),
    declaration_name(Name, Arity).

declaration_name(op, 3).
declaration_name(module, 2).
declaration_name(use_module, 1).
declaration_name(use_module, 2).
declaration_name(ensure_loaded, 1).
declaration_name(reexport, 1).
declaration_name(reexport, 2).
declaration_name(include, 1).
declaration_name(dynamic, 1).
declaration_name(discontiguous, 1).
declaration_name(multifile, 1).
declaration_name(meta_predicate, 1).
declaration_name(module_transparent, 1).
declaration_name(public, 1).
declaration_name(set_prolog_flag, 2).
declaration_name(prolog_flag, 3).
declaration_name(style_check, 1).
declaration_name(block, 1).
declaration_name(mode, 1).
declaration_name(volatile, 1).
declaration_name(if, 1).
declaration_name(elif, 1).
declaration_name(else, 0).
declaration_name(endif, 0).

run_deferred :-
    run_deferred(directive),
    run_deferred(initialization).

run_deferred(Kind) :-
    (   retract(deferred(Kind, M, G))
    ->  run_directive(M:G),
        run_deferred(Kind)
    ;   true
    ).

%   An uncaught error ends the run with status 1; a failure is reported
%   and the run goes on, as after a failed directive while loading.
run_directive(M:G) :-
    (   catch(M:G, E, directive_error(E))
    ->  true
    ;   print_message(warning, goal_failed(directive, M:G))
    ).

directive_error(frontend_halt(Status)) :- !,
    end_with_status(Status).
directive_error(E) :-
    print_message(error, E),
    end_with_status(1).

%   Load errors are counted so that a program that did not load cleanly
%   does not run as if it had.
:- multifile user:message_hook/3.
user:message_hook(_, error, _) :-
    nb_current(frontend_deferring, Path),
    Path \== [],
    flag(frontend_load_errors, N, N+1),
    fail.
user:message_hook(_, error, _) :-
    nb_current(frontend_session, true),
    flag(frontend_run_errors, N, N+1),
    fail.

%   (Last in this file, so that it does not apply to the file itself.)
%   Goal directives of the file being loaded are recorded, not run.
:- multifile user:term_expansion/2.
user:term_expansion(Directive, []) :-
    nonvar(Directive),
    directive_goal(Directive, Goal),
    deferring_this_source,
    \+ declaration(Goal),
    prolog_load_context(module, M),
    (   initialization_goal(Goal, G)
    ->  assertz(deferred(initialization, M, G))
    ;   assertz(deferred(directive, M, Goal))
    ).
