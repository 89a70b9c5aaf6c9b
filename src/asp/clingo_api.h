// The few functions of the clingo 5.4 C library (libclingo.so.3) that the
// linked answer-set solver uses, declared by hand: the distribution ships the
// shared library without its header. Types follow the library's x86-64 ABI.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef int32_t clingo_literal_t;  // +atom true, -atom false
typedef uint32_t clingo_atom_t;    // program atom, 1 or more
typedef int32_t clingo_weight_t;
typedef uint64_t clingo_symbol_t;
typedef unsigned clingo_solve_mode_bitset_t;
typedef unsigned clingo_solve_result_bitset_t;

struct clingo_weighted_literal_t {
  clingo_literal_t literal;
  clingo_weight_t weight;
};

struct clingo_control;
struct clingo_backend;
struct clingo_solve_handle;
struct clingo_model;
struct clingo_solve_control;

typedef void (*clingo_logger_fn)(int code, const char* message, void* data);
typedef bool (*clingo_solve_event_fn)(unsigned type, void* event, void* data, bool* goon);

// Every function returning bool returns false on failure; the reason is then
// available per thread through clingo_error_code / clingo_error_message.
int clingo_error_code(void);
const char* clingo_error_message(void);  // may be NULL
const char* clingo_error_string(int code);

bool clingo_control_new(const char* const* arguments, size_t arguments_size,
                        clingo_logger_fn logger, void* logger_data, unsigned message_limit,
                        clingo_control** control);
void clingo_control_free(clingo_control* control);
bool clingo_control_backend(clingo_control* control, clingo_backend** backend);

bool clingo_backend_begin(clingo_backend* backend);
bool clingo_backend_end(clingo_backend* backend);
bool clingo_backend_add_atom(clingo_backend* backend, clingo_symbol_t* symbol,
                             clingo_atom_t* atom);
bool clingo_backend_rule(clingo_backend* backend, bool choice, const clingo_atom_t* head,
                         size_t head_size, const clingo_literal_t* body, size_t body_size);
bool clingo_backend_weight_rule(clingo_backend* backend, bool choice, const clingo_atom_t* head,
                                size_t head_size, clingo_weight_t lower_bound,
                                const clingo_weighted_literal_t* body, size_t body_size);
// type: one of clingo_const::external_*.
bool clingo_backend_external(clingo_backend* backend, clingo_atom_t atom, int type);
// Enumeration tells answer sets apart by these atoms only (with the option
// --project).
bool clingo_backend_project(clingo_backend* backend, const clingo_atom_t* atoms, size_t size);
bool clingo_backend_minimize(clingo_backend* backend, clingo_weight_t priority,
                             const clingo_weighted_literal_t* literals, size_t size);

bool clingo_control_solve(clingo_control* control, clingo_solve_mode_bitset_t mode,
                          const clingo_literal_t* assumptions, size_t assumptions_size,
                          clingo_solve_event_fn notify, void* data,
                          clingo_solve_handle** handle);
bool clingo_solve_handle_get(clingo_solve_handle* handle, clingo_solve_result_bitset_t* result);
bool clingo_solve_handle_model(clingo_solve_handle* handle, const clingo_model** model);
bool clingo_solve_handle_resume(clingo_solve_handle* handle);
bool clingo_solve_handle_close(clingo_solve_handle* handle);

bool clingo_model_is_true(const clingo_model* model, clingo_literal_t literal, bool* result);
// The costs of a model of a program that optimizes, highest priority first.
bool clingo_model_cost_size(const clingo_model* model, size_t* size);
bool clingo_model_cost(const clingo_model* model, int64_t* costs, size_t size);
bool clingo_model_context(const clingo_model* model, clingo_solve_control** control);
bool clingo_solve_control_add_clause(clingo_solve_control* control,
                                     const clingo_literal_t* clause, size_t size);

}  // extern "C"

namespace clingo_const {
constexpr clingo_solve_mode_bitset_t solve_mode_yield = 2;
constexpr clingo_solve_result_bitset_t result_exhausted = 4;
constexpr int external_free = 0;
constexpr int external_true = 1;
constexpr int external_false = 2;
constexpr int external_release = 3;
}  // namespace clingo_const
