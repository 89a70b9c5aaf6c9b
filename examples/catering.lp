% A caterer buys packs of two of the dishes on offer for a party of 12
% guests. A pack of each dish has its price and serves a number of guests;
% between one and four packs of each dish bought are ordered, so that every
% guest is served and the bill stays within 20. Soup and salad are both
% starters: not both. The lists [unit_price/2] and [unit_serves/2] read
% facts that the #show line hides: only the dishes bought and the numbers of
% packs are printed.
cspdomain(fd).

dish(soup; salad; pasta; cake).
price(soup, 3).  price(salad, 4).  price(pasta, 5).  price(cake, 6).
serves(soup, 2). serves(salad, 3). serves(pasta, 4). serves(cake, 5).

2 { buy(D) : dish(D) } 2.
:- buy(soup), buy(salad).

cspvar(packs(D), 1, 4) :- buy(D).
unit_price(D, P) :- buy(D), price(D, P).
unit_serves(D, S) :- buy(D), serves(D, S).

% Both lists and the variables packs(D) come in the order of the dishes'
% names, so the coefficients meet their variables.
required(scalar_product([unit_price/2], [packs/1], <=, 20)).
required(scalar_product([unit_serves/2], [packs/1], >=, 12)).

#show buy/1.
