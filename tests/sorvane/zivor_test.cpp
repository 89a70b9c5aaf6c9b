// sorvane with zivor as its solver, and zivor handing CR-Prolog programs over.
