/*  SICStus library(clpr). */

:- module(sics_clpr, []).

:- reexport(library(clp/clpr)).
