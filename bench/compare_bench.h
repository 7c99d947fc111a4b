// The rows of ombrel-report compare: two feeds of N, 2N and 4N reports
// (and of 1,000,000) compared beside a floor that reads both through the
// same feed reader and keeps nothing, with the heap the comparison holds at
// its peak. Built where the tool is (it runs the command in the program).
//
// Threads: registered and judged on the main thread, as the other rows.
#ifndef compare_bench_h
#define compare_bench_h

#include <vector>

#include "goal_report.h"

namespace ombrel_bench {

void RegisterCompareRows();
std::vector<Goal> CompareGoals(const GoalReporter& iReport);

}  // namespace ombrel_bench

#endif
