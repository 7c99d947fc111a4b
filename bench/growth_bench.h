// The growth rows of the suite: every operation over a collection, a catalog
// file or the catalog cache, timed at N, 2N and 4N in the same run, and the
// memory that repeated resets and distinct languages leave behind. The goals
// hold each operation to at most 2.3 times the time per doubling of N.
//
// Threads: registered and judged on the main thread, as the other rows.
#ifndef growth_bench_h
#define growth_bench_h

#include <vector>

#include "goal_report.h"

namespace ombrel_bench {

// Looks at the runner's flags before they are taken: a brief run (a minimum
// time under 0.1 s, as a check that the suite runs) makes the memory rows
// count to a hundredth of their full counts, which the goals then say.
void NoteGrowthArguments(int iArgc, char** iArgv);

// Registers the rows; they point the platform at catalogs of their own, so
// they come after every row that uses the shipped ones.
void RegisterGrowthRows();

std::vector<Goal> GrowthGoals(const GoalReporter& iReport);

}  // namespace ombrel_bench

#endif
