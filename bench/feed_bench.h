// The rows of the report writers and of the demo's memory: each writer
// (JSON Lines, CSV, the page) beside a floor that writes the same fields
// with std::to_chars and fwrite, at N, 2N and 4N reports, with the heap the
// writer holds at its peak; and the demo's peak heap at 1,000,000 elements
// beside what the model's geometry and its reports hold.
//
// Threads: registered and judged on the main thread, as the other rows.
#ifndef feed_bench_h
#define feed_bench_h

#include <vector>

#include "goal_report.h"

namespace ombrel_bench {

void RegisterFeedRows();
std::vector<Goal> FeedGoals(const GoalReporter& iReport);

}  // namespace ombrel_bench

#endif
