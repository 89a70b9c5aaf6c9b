#include "output/json_sink.h"

#include "output/json_document.h"

// The document is closed with the verdict at the end of the run.
void json_sink::verdict(bool found, int models) { json_document::set_verdict(found, models); }
