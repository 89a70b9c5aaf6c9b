% Strings with blanks, quotes, braces and backslashes in atoms.
name("Ada Lovelace").
name("say \"hi there\"").
name("{ } braces").
name("back\\slash x").
{ chosen(N) : name(N) } 1.
pair("a b", "c d") :- chosen("Ada Lovelace").
