% Strings with escaped quotes, backslashes, new lines, and the characters
% that end statements or start comments.
name("say \"hi\"").
name("back\\slash").
name("two\nlines").
name("full stop. and % per cent").
{ chosen(N) : name(N) } = 1.
