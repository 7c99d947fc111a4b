/*
 * Keeps the figures of finished rows while the console output goes on as usual, then judges goals
 * from them. ReportRuns stores one figure per row under a key of name and thread count, and the
 * getters look it up by the same key, so they are of use only after the runner is done. A missing
 * row or counter is NaN, which passes through ratios and GrowthPerDoubling to PrintGoals, where it
 * shows as n/a and is not counted as missed.
 */
#include "goal_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ombrel_bench {
namespace {

// For example "feed/csv/100000@1".
std::string KeyOf(const std::string& iName, long iThreads) {
  return iName + "@" + std::to_string(iThreads);
}

std::string Fixed(double iValue, int iDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", iDecimals, iValue);
  return text;
}

// Four significant digits: 1234567 becomes 1.235e+06.
std::string General(double iValue) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4g", iValue);
  return text;
}

}  // namespace

void GoalReporter::ReportRuns(const std::vector<Run>& iRuns) {
  benchmark::ConsoleReporter::ReportRuns(iRuns);
  for (const Run& run : iRuns) {
    if (run.error_occurred) continue;
    const bool aggregate = run.run_type == Run::RT_Aggregate;
    // A higher rank is preferred. Other aggregates, such as the mean and the deviation, are
    // skipped.
    int rank = 0;
    if (aggregate) {
      if (run.aggregate_name == "min") {
        rank = 2;
      } else if (run.aggregate_name == "median") {
        rank = 1;
      } else {
        continue;
      }
    }
    // Put together from function name and argument, since the full name can carry suffixes such as
    // /repeats:5 that the goals do not spell.
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    const std::string key = KeyOf(name, static_cast<long>(run.threads));
    auto found = _Figures.find(key);
    // The least replaces a median but not the other way round, whichever comes first. At equal
    // rank the later run wins.
    if (found != _Figures.end() && found->second.Rank > rank) continue;
    Figure figure;
    figure.Name = run.benchmark_name();
    // An aggregate's printed name ends in an underscore and the statistic, so "_min" is cut off as
    // 3 + 1 characters.
    if (aggregate) figure.Name.resize(figure.Name.size() - run.aggregate_name.size() - 1);
    // The multiplier is the number of units in a second: 2.5 ms gives 2.5 * 1e9 / 1e3 = 2,500,000
    // ns.
    figure.Nanoseconds =
        run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    figure.CpuNanoseconds =
        run.GetAdjustedCPUTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& counter : run.counters) figure.Counters[counter.first] = counter.second.value;
    figure.Rank = rank;
    // A key is added once, so a row whose figure is replaced keeps its place in the table.
    if (found == _Figures.end()) _Order.push_back(key);
    _Figures[key] = figure;
  }
}

const GoalReporter::Figure* GoalReporter::Find(const std::string& iName, long iThreads) const {
  auto found = _Figures.find(KeyOf(iName, iThreads));
  return found == _Figures.end() ? nullptr : &found->second;
}

double GoalReporter::Nanoseconds(const std::string& iName, long iThreads) const {
  const Figure* figure = Find(iName, iThreads);
  return figure ? figure->Nanoseconds : std::numeric_limits<double>::quiet_NaN();
}

double GoalReporter::CpuNanoseconds(const std::string& iName, long iThreads) const {
  const Figure* figure = Find(iName, iThreads);
  return figure ? figure->CpuNanoseconds : std::numeric_limits<double>::quiet_NaN();
}

double GoalReporter::Counter(const std::string& iName, const std::string& iCounter,
                             long iThreads) const {
  const Figure* figure = Find(iName, iThreads);
  if (figure == nullptr) return std::numeric_limits<double>::quiet_NaN();
  auto found = figure->Counters.find(iCounter);
  return found == figure->Counters.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

void GoalReporter::PrintMarkdown(std::ostream& iOut) const {
  iOut << "| row | time per iteration | counters |\n|---|---:|---|\n";
  for (const std::string& key : _Order) {
    const Figure& figure = _Figures.at(key);
    std::string time;
    // Microseconds start at 10,000 ns: 9,999 ns prints as 9999.0 ns, 12,345 ns as 12.3 us.
    if (figure.Nanoseconds >= 1e6) {
      time = Fixed(figure.Nanoseconds / 1e6, 1) + " ms";
    } else if (figure.Nanoseconds >= 1e4) {
      time = Fixed(figure.Nanoseconds / 1e3, 1) + " us";
    } else {
      time = Fixed(figure.Nanoseconds, 1) + " ns";
    }
    std::string counters;
    for (const auto& counter : figure.Counters) {
      if (!counters.empty()) counters += ", ";
      counters += counter.first + " " + General(counter.second);
    }
    iOut << "| `" << figure.Name << "` | " << time << " | " << counters << " |\n";
  }
}

// Times of 10, 21 and 46.2 ms give the ratios 2.10 and 2.20, and 2.20 is returned. Fewer than two
// sizes give NaN.
double GrowthPerDoubling(const GoalReporter& iReport, const std::string& iRow,
                         const std::vector<long>& iSizes, std::string& oNote) {
  double worst = std::numeric_limits<double>::quiet_NaN();
  oNote = "per doubling:";
  for (std::size_t i = 1; i < iSizes.size(); ++i) {
    const double ratio = iReport.CpuNanoseconds(iRow + "/" + std::to_string(iSizes[i])) /
                         iReport.CpuNanoseconds(iRow + "/" + std::to_string(iSizes[i - 1]));
    // The note may already hold earlier ratios at this point, which is why callers drop it on NaN.
    if (std::isnan(ratio)) return std::numeric_limits<double>::quiet_NaN();
    oNote += " " + Fixed(ratio, 2);
    if (std::isnan(worst) || ratio > worst) worst = ratio;
  }
  return worst;
}

int PrintGoals(std::ostream& iOut, const std::vector<Goal>& iGoals) {
  int missed = 0;
  iOut << "\nGoals, from this run:\n\n"
       << "| goal | measured | limit | result |\n|---|---:|---:|---|\n";
  for (const Goal& goal : iGoals) {
    const char* verdict = "n/a";
    std::string measured = "n/a";
    if (!std::isnan(goal.Measured)) {
      const bool pass =
          goal.Passes == Bound::kAtMost ? goal.Measured <= goal.Limit : goal.Measured >= goal.Limit;
      verdict = pass ? "PASS" : "MISS";
      if (!pass) ++missed;
      // One digit more where the rounded figure would read as the limit.
      int digits = goal.Unit == "x" ? 2 : 1;
      // A ratio of 2.302 against 2.3 would read 2.30 on both sides, so it is printed as 2.302.
      // Four digits is the most, and a figure equal to its limit gets none extra.
      while (digits < 4 && Fixed(goal.Measured, digits) == Fixed(goal.Limit, digits) &&
             goal.Measured != goal.Limit) {
        ++digits;
      }
      measured = Fixed(goal.Measured, digits) + " " + goal.Unit;
    }
    const std::string limit = std::string(goal.Passes == Bound::kAtMost ? "<= " : ">= ") +
                              Fixed(goal.Limit, goal.Unit == "x" ? 2 : 0) + " " + goal.Unit;
    iOut << "| " << goal.What << " | " << measured << " | " << limit << " | " << verdict;
    if (!goal.Note.empty()) iOut << " (" << goal.Note << ")";
    iOut << " |\n";
  }
  return missed;
}

// The name "min" is what ReportRuns looks for to give rank 2. An empty sample yields 0, as
// min_element would return an end iterator that must not be read.
void AddLeast(benchmark::internal::Benchmark* iRow) {
  iRow->ComputeStatistics("min", [](const std::vector<double>& iValues) {
    return iValues.empty() ? 0.0 : *std::min_element(iValues.begin(), iValues.end());
  });
}

}  // namespace ombrel_bench
