/*  The finite-domain built-ins of B-Prolog, which its programs use without
    loading a library: the SICStus-style constraints of clpfd.pl, domains
    given with in/2 or ::/2 for one variable or a list of them, diffn/1,
    cumulative/4 and time_out/3.
*/

:- module(bprolog,
          [ op(700, xfx, ::),
            (::)/2,
            (in)/2,
            diffn/1,
            time_out/3
          ]).

:- reexport(clpfd, except([(in)/2])).
:- use_module(library(clp/clpfd), []).
:- use_module(timeout).
:- use_module(library(apply)).
:- use_module(library(lists)).

Vars :: Dom :- Vars in Dom.

%   Vars in Dom: Vars is one variable or a list of them; Dom is L..U or a
%   list of values.
X in Dom0 :-
    domain_term(Dom0, Dom),
    (   is_list(X)
    ->  clpfd:(X ins Dom)
    ;   clpfd:(X in Dom)
    ).

domain_term(Dom, Dom) :- var(Dom), !.
domain_term([V|Vs], Dom) :- !, foldl(add_value, Vs, V, Dom).
domain_term(Dom, Dom).

add_value(V, D0, D0 \/ V).

%   diffn([[X, Y, DX, DY], ...]): no two rectangles overlap.
diffn(Rects) :-
    maplist(rectangle, Rects, Ts),
    disjoint2(Ts).

rectangle([X, Y, DX, DY], t(X, DX, Y, DY)).
