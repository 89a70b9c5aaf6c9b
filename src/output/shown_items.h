// Which atoms of an answer set are printed, and as what. Every output style
// prints the items this gives, in its order.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The items to print for the atoms of one answer set, in their order:
// - the grounder's own bookkeeping atoms (_atom/1, _heuristic/4, _edge/2)
//   and the pre-parser's show and projection markers are never printed;
// - a shown term zivor__term(t) is printed as t;
// - when the answer set holds the marker of a program that hides atoms, only
//   the atoms of the signatures its zivor__show markers select are printed;
//   otherwise every atom is.
std::vector<std::string> printed_items(const std::vector<std::string>& atoms);

// The same items, handed to print one by one: atoms that are printed as they
// stand are not taken apart when nothing is hidden.
void for_each_printed_item(const std::vector<std::string>& atoms,
                           const std::function<void(const std::string&)>& print);
