/*  time_out(:Goal, +Milliseconds, -Result) of SICStus and B-Prolog.

    Goal runs as by once/1; Result is success, or time_out when the time
    (wall-clock) ran out first.  The timer is a thread of our own rather
    than SWI-Prolog's alarm library, whose clean-up can deadlock when the
    process halts with an alarm pending.  The timer thread is always
    stopped and joined before time_out/3 returns.
*/

:- module(sics_timeout, [time_out/3, timers_running/0]).

:- meta_predicate time_out(0, +, -).

time_out(Goal, Ms, Result) :-
    must_be(nonneg, Ms),
    Seconds is Ms / 1000,
    thread_self(Caller),
    flag(sics_timeout_calls, Call, Call + 1),
    Tag = time_out(Call),       % ground: the timer thread gets a copy
    catch(setup_call_cleanup(start_timer(Caller, Seconds, Tag, Timer),
                             once(Goal),
                             stop_timer(Timer)),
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
