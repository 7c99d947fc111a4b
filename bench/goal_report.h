// GoalReporter: the console reporter of the suite, which also keeps every
// figure of the run so that the goals can be judged from that same run once
// the rows are done.
//
// Threads: used by the benchmark runner on the main thread only.
// Copying: not meant to be copied (it is the runner's reporter).
#ifndef goal_report_h
#define goal_report_h

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace ombrel_bench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(OutputOptions iOptions) : benchmark::ConsoleReporter(iOptions) {}

  void ReportRuns(const std::vector<Run>& iRuns) override;

  // Wall time of one iteration in nanoseconds, the least of the repetitions
  // when the row has the statistic of AddLeast (else their median); NaN when
  // the row did not run. iName is the row's name with its
  // argument ("size/use_catalog/51"), without the runner's suffixes.
  double Nanoseconds(const std::string& iName, long iThreads = 1) const;
  // Processor time of one iteration in nanoseconds, all threads added up.
  double CpuNanoseconds(const std::string& iName, long iThreads = 1) const;
  // A counter of a row (for instance "items_per_second"); NaN when absent.
  double Counter(const std::string& iName, const std::string& iCounter, long iThreads = 1) const;

  // Every row as a Markdown table, in the order they ran.
  void PrintMarkdown(std::ostream& iOut) const;

 private:
  struct Figure {
    std::string Name;  // as the runner prints it
    double Nanoseconds = 0;
    double CpuNanoseconds = 0;
    std::map<std::string, double> Counters;
    int Rank = 0;  // 0: one run, 1: the median of several, 2: the least of several
  };
  const Figure* Find(const std::string& iName, long iThreads) const;

  std::map<std::string, Figure> _Figures;
  std::vector<std::string> _Order;
};

// One goal: a figure of the run set against its limit.
// Which side of its limit a goal's figure must stay on.
enum class Bound {
  kAtMost,   // passes when the figure is at most the limit
  kAtLeast,  // passes when the figure is at least the limit
};

struct Goal {
  std::string What;
  double Measured;  // NaN when a row it needs did not run
  double Limit;
  Bound Passes;
  std::string Unit;  // "x" for ratios, otherwise the unit of the figure
  std::string Note;  // why a figure is missing, or how it was obtained
};

// How a row's time grows when its size doubles: the larger ratio between
// rows iRow/N of consecutive sizes in iSizes (each twice the one before), in
// processor time, which other work on a busy machine disturbs less.
// oNote gets every ratio; NaN when a row did not run.
double GrowthPerDoubling(const GoalReporter& iReport, const std::string& iRow,
                         const std::vector<long>& iSizes, std::string& oNote);

// Prints the goals as a Markdown table and returns the number missed.
int PrintGoals(std::ostream& iOut, const std::vector<Goal>& iGoals);

// Gives a row the statistic that the goals read when the row is repeated:
// the least of the repetitions. Noise on a shared machine only ever adds
// time, and its speed can change by half for seconds at a time, so the least
// of samples spread over the run is the figure nearest the machine's own
// speed, for a row and its floor alike; a median takes whatever state most
// samples met. Times are the least, and so are counters: a row whose goal
// reads a rate takes it from the time.
void AddLeast(benchmark::internal::Benchmark* iRow);

}  // namespace ombrel_bench

#endif
