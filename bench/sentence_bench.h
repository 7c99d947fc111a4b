// The rows of the sentences: a sentence diagnosis beside ICU's own
// MessageFormat formatting the same pattern and arguments into UTF-8, and
// the load of the shipped catalogs with their sentences beside the same
// catalogs without them. The pieces' rows search a catalog without
// sentences too, so that they measure what they always did.
//
// Threads: set up on the main thread before the rows run.
#ifndef sentence_bench_h
#define sentence_bench_h

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "goal_report.h"

namespace ombrel_bench {

// Copies the shipped catalogs into scratch folders, whole and without their
// sentences; false, with oError, when that cannot be done.
bool MakeSentenceCatalogs(const std::string& iShippedFolder, std::string& oError);
void RemoveSentenceCatalogs();

// The settings of a row: the English catalog without sentences, or whole.
void UsePiecesCatalogs();
void UseSentenceCatalogs();
// Back to the process's own settings.
void LeaveSentenceCatalogs();

// Registers the rows, each passed to iOptions (repetitions and the like).
void RegisterSentenceRows(const std::function<void(benchmark::internal::Benchmark*)>& iOptions);

std::vector<Goal> SentenceGoals(const GoalReporter& iReport);

}  // namespace ombrel_bench

#endif
