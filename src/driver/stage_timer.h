// Adds the wall-clock time of a scope to a stage's total, however the scope
// is left.
#pragma once

#include <chrono>

class stage_timer {
 public:
  explicit stage_timer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  ~stage_timer() {
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  stage_timer(const stage_timer&) = delete;
  stage_timer& operator=(const stage_timer&) = delete;

 private:
  double& total_;
  std::chrono::steady_clock::time_point start_;
};
