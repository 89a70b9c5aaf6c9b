// Serving runs: one zivor carries out one run after another, as sorvane
// asks for them, so that the Prolog session (and zivor's own start) is paid
// for once rather than at every round of its search.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads requests (util/run_requests.h) from standard input to its end. Each
// run gets args and writes its standard output into the request's output
// file; its exit status is answered on standard output. The runs read
// nothing from standard input: it holds the requests. A request that cannot
// be read, or whose output file cannot be opened, is answered with status 1
// and a message on standard error.
void serve_requests(const std::function<int(const std::vector<std::string>& args)>& run);
