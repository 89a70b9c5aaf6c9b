/*  SICStus library(clpq).  Its rational numbers are written as rat(N,D)
    (see user_builtins.pl), so dump/3 needs no conversion of its own.
*/

:- module(sics_clpq, []).

:- reexport(library(clp/clpq)).
