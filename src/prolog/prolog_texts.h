// The Prolog programs carried by the system, embedded at build time.
#pragma once

extern const char* const trans_pl;  // translator
extern const char* const exec_pl;   // execution program
extern const char* const lorv_pl;   // choice-stack program
