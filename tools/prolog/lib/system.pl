/*  SICStus library(system): the parts that do not clash with SWI-Prolog
    built-ins of the same name.
*/

:- module(sics_system, []).

:- reexport(library(dialect/sicstus/system),
            [ file_exists/1, environ/2, now/1, datime/1, datime/2, sleep/1,
              pid/1, host_name/1, mktemp/2, tmpnam/1 ]).
