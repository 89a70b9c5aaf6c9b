/*  time_out(:Goal, +Milliseconds, -Result) of SICStus and B-Prolog.

    Goal runs as by once/1; Result is success, or time_out when the time
    (wall-clock) ran out first.  The timer is a thread of our own rather
    than SWI-Prolog's alarm library, whose clean-up can deadlock when the
    process halts with an alarm pending.  The timer thread is always
    stopped and joined before time_out/3 returns.

    In a Prolog session, which runs a program (and its time_out/3) for
    every answer set, starting a thread would cost more than a small run:
    one lasting timer thread serves every call there, and a call returns
    only once that thread has let go of its timer.  The session stops the
    thread before it ends (stop_lasting_timer/0).
*/

:- module(sics_timeout, [time_out/3, timers_running/0, stop_lasting_timer/0]).

:- meta_predicate time_out(0, +, -).

time_out(Goal, Ms, Result) :-
    must_be(nonneg, Ms),
    Seconds is Ms / 1000,
    thread_self(Caller),
    flag(sics_timeout_calls, Call, Call + 1),
    Tag = time_out(Call),       % ground: the timer thread gets a copy
    (   nb_current(frontend_session, true)
    ->  Start = arm(Caller, Seconds, Tag, Timer),
        Stop = disarm(Timer, Tag)
    ;   Start = start_timer(Caller, Seconds, Tag, Timer),
        Stop = stop_timer(Timer)
    ),
    catch(setup_call_cleanup(Start, once(Goal), Stop),
          Ball,
          timed_out(Ball, Tag)),
    (   var(Ball) -> Result = success ; Result = time_out ).

timed_out(Ball, Tag) :-
    (   Ball == Tag
    ->  true
    ;   throw(Ball)
    ).

start_timer(Caller, Seconds, Tag, Timer) :-
    flag(sics_timeout_running, N, N + 1),
    thread_create(timer(Caller, Seconds, Tag), Timer, []).

timer(Caller, Seconds, Tag) :-
    thread_self(Me),
    (   thread_get_message(Me, stop, [timeout(Seconds)])
    ->  true
    ;   thread_signal(Caller, throw(Tag))
    ).

stop_timer(Timer) :-
    catch(thread_send_message(Timer, stop), _, true),
    thread_join(Timer, _),
    flag(sics_timeout_running, N, N - 1).

%   True while some time_out/3 call has its timer running.
timers_running :-
    flag(sics_timeout_running, N, N),
    N > 0.

%   The lasting timer thread holds the timers armed, Deadline-(Caller-Tag)
%   by deadline, and signals each caller whose deadline comes first.
:- dynamic lasting_timer_thread/1.

arm(Caller, Seconds, Tag, Timer) :-
    lasting_timer(Timer),
    get_time(Now),
    Deadline is Now + Seconds,
    flag(sics_timeout_running, N, N + 1),
    thread_send_message(Timer, arm(Deadline, Caller, Tag)).

%   The timer is let go of before the call returns; a signal sent before
%   that reaches the caller while it waits here.
disarm(Timer, Tag) :-
    flag(sics_timeout_running, N, N - 1),
    thread_self(Me),
    thread_send_message(Timer, disarm(Tag, Me)),
    thread_get_message(Me, disarmed(Tag)).

lasting_timer(Timer) :-
    lasting_timer_thread(Timer), !.
lasting_timer(Timer) :-
    thread_create(timer_loop([]), Timer, []),
    assertz(lasting_timer_thread(Timer)).

timer_loop(Armed) :-
    thread_self(Me),
    (   Armed = [Deadline-_|_]
    ->  get_time(Now),
        Wait is max(0, Deadline - Now),
        Options = [timeout(Wait)]
    ;   Options = []
    ),
    (   thread_get_message(Me, Message, Options)
    ->  timer_message(Message, Armed, Armed1)
    ;   Armed = [_-(Caller-Tag)|Armed1],
        catch(thread_signal(Caller, throw(Tag)), _, true)
    ),
    (   Armed1 == stop
    ->  true
    ;   timer_loop(Armed1)
    ).

timer_message(arm(Deadline, Caller, Tag), Armed0, Armed) :-
    keysort([Deadline-(Caller-Tag)|Armed0], Armed).
timer_message(disarm(Tag, Caller), Armed0, Armed) :-
    exclude(armed_with(Tag), Armed0, Armed),
    thread_send_message(Caller, disarmed(Tag)).
timer_message(stop, _, stop).

armed_with(Tag, _-(_-Tag)).

stop_lasting_timer :-
    (   retract(lasting_timer_thread(Timer))
    ->  thread_send_message(Timer, stop),
        thread_join(Timer, _)
    ;   true
    ).
