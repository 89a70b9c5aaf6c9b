%* A block comment
   over several lines %* nested *% still inside.
*%
a. %* after a statement *% b.
c :- a, % a line comment with a full stop.
     b.
%***********
% a banner, its "*%" inside a line comment *%
still in the banner ***%
{ d }.
%* a "%" hides the rest of its line % *%
*% e.
