/*
 * Words a finished comparison for a reader at the terminal and for a program reading JSON Lines,
 * and supplies the wording that the HTML page shares. Data goes one way: counts and entries come
 * out of the RunComparison held by the summary, pass through small text helpers and reach a stream
 * or an AtomicFile. The terminal text takes its words from the catalog, while the JSON keeps fixed
 * untranslated names, so a program reads the same in every language. Feed texts stay raw in the
 * helpers that name an identity; each output escapes them in its own way at the last step.
 */
#include "ComparisonOutputs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "AtomicFile.h"
#include "DemoWords.h"
#include "OmbrelFindings.h"

namespace ombrel_report_tool {

// Tries the severities from 0 upward by exact name. An unknown name leaves oSeverity as it was, so
// RunCompare's preset Error stays in force.
bool SeverityFromName(std::string_view iName, OmbrelReportSeverity& oSeverity) noexcept {
  for (int s = 0; s < kOmbrelReportSeverityCount; ++s) {
    const auto severity = static_cast<OmbrelReportSeverity>(s);
    if (iName == OmbrelSeverityName(severity)) {
      oSeverity = severity;
      return true;
    }
  }
  return false;
}

// A finding number that the library does not know is shown as "?", so that an entry can still be
// listed.
std::string_view FindingName(std::uint16_t iFinding) noexcept {
  const OmbrelFindingInfo* info = OmbrelFindFinding(static_cast<OmbrelFindingId>(iFinding));
  return info == nullptr ? std::string_view("?") : info->Name;
}

std::string_view ArgumentName(std::uint16_t iFinding, int iArgument) noexcept {
  const OmbrelFindingInfo* info = OmbrelFindFinding(static_cast<OmbrelFindingId>(iFinding));
  // The count of arguments that callers loop over comes from the feed's entry, so the index is
  // checked here against the library's own table.
  if (info == nullptr || iArgument < 0 || iArgument >= info->ArgumentCount) return "?";
  return info->Arguments[iArgument].Name;
}

std::string NumberText(double iValue) {
  // to_chars would spell these values "nan" and "inf", not as the feeds do, so they are caught
  // first.
  if (std::isnan(iValue)) return "NaN";
  if (std::isinf(iValue)) return iValue > 0 ? "Infinity" : "-Infinity";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, iValue);
  // to_chars writes no terminating null, so the length comes from end.ptr. The shortest form of a
  // double takes at most 24 characters, as in "-2.2250738585072014e-308", so 32 are enough.
  return std::string(text, end.ptr);
}

std::string ClassWord(ChangeClass iClass, const DemoWords& iWords) {
  // Indexed by the value of ChangeClass, so the keys must keep the order of that enum; a class
  // added there needs its key at the same place, or the lookup gets a wrong or null key.
  static constexpr const char* kKeys[kChangeClassCount] = {"CompareNew",      "CompareChanged",
                                                           "CompareAdded",    "CompareMissing",
                                                           "CompareResolved", "ComparePersisting"};
  return iWords.Text(kKeys[static_cast<int>(iClass)]);
}

std::string SeverityWord(int iSeverity, const DemoWords& iWords) {
  static constexpr const char* kLabels[kOmbrelReportSeverityCount] = {
      "SeverityNone", "SeverityInfo", "SeverityWarning", "SeverityError"};
  // kAbsent is no severity and must be handled before the value serves as an index.
  if (iSeverity == kAbsent) return iWords.Text("CompareAbsent");
  return iWords.PageLabel(kLabels[iSeverity]);
}

namespace {

std::string Padded(const std::string& iText, std::size_t iWidth) {
  // Counted in characters, since an accented letter or the arrow takes several bytes in UTF-8.
  // Text that is already wide enough is returned whole, never cut, which also keeps the unsigned
  // subtraction from wrapping.
  const std::size_t length = CharacterCount(iText);
  return length >= iWidth ? iText : iText + std::string(iWidth - length, ' ');
}

std::string RightAligned(long long iNumber, std::size_t iWidth) {
  const std::string text = std::to_string(iNumber);
  return text.size() >= iWidth ? text : std::string(iWidth - text.size(), ' ') + text;
}

}  // namespace

std::string RunLabel(const ComparedFeed& iFeed) {
  std::string label = Printable(iFeed.File);
  std::string about = Printable(iFeed.Time);
  // The comma comes only between two known parts: with no time the label is "old.jsonl (demo seed
  // 1)", and with neither part it is the file name alone.
  if (!iFeed.Model.empty()) about += (about.empty() ? "" : ", ") + Printable(iFeed.Model);
  if (!about.empty()) label += " (" + about + ")";
  return label;
}

// "gap 0.0013 → 0.0021, allowed 0.001": a number that changed with both
// values, else the one.
std::string ValuesText(const ComparisonEntry& iEntry) {
  // The newer run's values lead; the old ones are shown only for an entry that the new run lacks.
  const ComparedSide& shown = iEntry.New.Present ? iEntry.New : iEntry.Old;
  // The loop runs over the shown side's count and also indexes the old side, so values are paired
  // only when both sides have the same number of them.
  const bool both = iEntry.Old.Present && iEntry.New.Present &&
                    iEntry.Old.ArgumentCount == iEntry.New.ArgumentCount;
  std::string text;
  for (int a = 0; a < shown.ArgumentCount; ++a) {
    if (!text.empty()) text += ", ";
    text += ArgumentName(iEntry.Finding, a);
    text += ' ';
    const auto at = static_cast<std::size_t>(a);
    const std::string now = NumberText(shown.Arguments[at]);
    if (both) {
      const std::string before = NumberText(iEntry.Old.Arguments[at]);
      // Compares the spelled numbers, not the doubles: NaN in both runs then counts as unchanged,
      // though NaN never equals itself.
      if (before != now) text += before + " \xE2\x86\x92 ";
    }
    text += now;
  }
  return text;
}

// "warning → error", or the one severity that did not change.
std::string SeverityText(const ComparisonEntry& iEntry, const DemoWords& iWords) {
  if (iEntry.Old.Present && iEntry.New.Present && iEntry.Old.Severity != iEntry.New.Severity) {
    return SeverityWord(static_cast<int>(iEntry.Old.Severity), iWords) + " \xE2\x86\x92 " +
           SeverityWord(static_cast<int>(iEntry.New.Severity), iWords);
  }
  return SeverityWord(static_cast<int>(iEntry.Severity()), iWords);
}

std::string IdentityName(const ComparisonEntry& iEntry) {
  // Finding 0 marks an entry known only by its report's status. The name may come from the feed
  // unescaped, so callers pass it through Printable or Html.
  std::string name(iEntry.Finding != 0 ? FindingName(iEntry.Finding) : iEntry.Status);
  // Occurrences count from 0 and the first gets no number: occurrence 1 reads "IsInError #2".
  if (iEntry.Occurrence != 0) name += " #" + std::to_string(iEntry.Occurrence + 1);
  return name;
}

void PrintComparison(const ComparisonSummary& iSummary, const DemoWords& iWords,
                     const Console& iConsole, std::ostream& ioOut) {
  const RunComparison& comparison = iSummary.Comparison;
  ioOut << Painted(iConsole, Paint::Bold,
                   iWords.Text("CompareHeading",
                               {{"old", RunLabel(iSummary.Old)},
                                {"new", RunLabel(iSummary.New)},
                                {"oldReports", iWords.Count("Reports", comparison.OldReports())},
                                {"newReports", iWords.Count("Reports", comparison.NewReports())}}))
        << '\n';
  const auto heading = [&](const char* iKey) {
    ioOut << '\n' << Painted(iConsole, Paint::Bold, iWords.Text(iKey)) << '\n';
  };

  heading("ComparePerClass");
  // Translated words differ in length, so the column fits the longest one; the list of entries
  // further down uses the same width.
  std::size_t width = 0;
  for (int k = 0; k < kChangeClassCount; ++k) {
    width = std::max(width, CharacterCount(ClassWord(static_cast<ChangeClass>(k), iWords)));
  }
  for (int k = 0; k < kChangeClassCount; ++k) {
    const auto change = static_cast<ChangeClass>(k);
    ioOut << "  " << Padded(ClassWord(change, iWords), width + 2)
          << RightAligned(comparison.Count(change), 8) << '\n';
  }

  // Only the changes: the rest is persisting, or changed in its numbers.
  heading("ComparePerSeverity");
  bool any = false;
  for (const int to : kWorstFirst) {
    for (const int from : kAbsentFirst) {
      const long long count = comparison.SeverityChange(from, to);
      // A severity that stayed the same is no change for a reader; the JSON Lines output does list
      // those counts.
      if (from == to || count == 0) continue;
      any = true;
      ioOut << "  "
            << Padded(SeverityWord(from, iWords) + " \xE2\x86\x92 " + SeverityWord(to, iWords), 28)
            << RightAligned(count, 8) << '\n';
    }
  }
  if (!any) ioOut << "  " << iWords.Text("CompareNoChange") << '\n';

  if (comparison.EntryCount() > 0) {
    heading("CompareEntries");
    for (std::size_t e = 0; e < comparison.EntryCount(); ++e) {
      const ComparisonEntry entry = comparison.EntryAt(e);
      std::string line = "  " + Padded(ClassWord(entry.Class, iWords), width + 2) +
                         Padded(SeverityText(entry, iWords), 20) +
                         Padded(Printable(entry.Kind) + " " + std::to_string(entry.Element), 14) +
                         Printable(IdentityName(entry));
      // Holds only argument names from the library's table and spelled numbers, so it needs no
      // Printable.
      const std::string values = ValuesText(entry);
      if (!values.empty()) line += "  " + values;
      ioOut << line << '\n';
    }
  }

  // The sentence gets the severity twice: translated for the reader, and as the fixed name that
  // the option takes.
  const std::string severity = SeverityWord(static_cast<int>(iSummary.FailOn), iWords);
  const std::string option = OmbrelSeverityName(iSummary.FailOn);
  ioOut << '\n';
  if (iSummary.Worsened > 0) {
    ioOut << Painted(iConsole, Paint::Red,
                     iWords.Text("CompareFailed", {{"count", std::to_string(iSummary.Worsened)},
                                                   {"severity", severity},
                                                   {"option", option}}))
          << '\n';
  } else {
    ioOut << Painted(iConsole, Paint::Green,
                     iWords.Text("ComparePassed", {{"severity", severity}, {"option", option}}))
          << '\n';
  }
}

namespace {

// Bytes on their way to the file, in blocks rather than a write each.
class Blocks {
 public:
  explicit Blocks(AtomicFile& ioFile) : _File(ioFile) {}
  // False only when a full block could not be written. Text is appended whole before the size is
  // tested: 65,530 bytes held plus 10 more go out as one block of 65,540. What stays below the
  // limit needs a last Flush from the caller.
  bool Put(std::string_view iText) {
    _Block.append(iText);
    return _Block.size() < (1u << 16) || Flush();
  }
  bool Flush() {
    const bool written = _File.Write(_Block);
    _Block.clear();
    return written;
  }

 private:
  AtomicFile& _File;
  std::string _Block;
};

std::string Line(const nlohmann::ordered_json& iObject) {
  // Without indentation the object stays on one line, as line ends inside strings are escaped. The
  // replace handler turns bytes that are not UTF-8 into U+FFFD, where the default one would throw.
  return iObject.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

nlohmann::ordered_json Number(double iValue) {
  // JSON has no NaN or infinity, and the library would write null for them; they go out as strings
  // such as "NaN" instead.
  if (std::isfinite(iValue)) return iValue;
  return NumberText(iValue);
}

nlohmann::ordered_json SideJson(const ComparisonEntry& iEntry, const ComparedSide& iSide) {
  // A run without the identity gives an explicit null, so "old" and "new" are present in every
  // entry line.
  if (!iSide.Present) return nullptr;
  nlohmann::ordered_json side;
  side["line"] = iSide.Line;
  side["severity"] = OmbrelSeverityName(iSide.Severity);
  if (iEntry.Finding != 0) {
    // Created before the loop so that a finding without arguments still has an empty object.
    side["args"] = nlohmann::ordered_json::object();
    for (int a = 0; a < iSide.ArgumentCount; ++a) {
      side["args"][std::string(ArgumentName(iEntry.Finding, a))] =
          Number(iSide.Arguments[static_cast<std::size_t>(a)]);
    }
  }
  return side;
}

nlohmann::ordered_json FeedJson(const ComparedFeed& iFeed, long long iReports) {
  return {
      {"file", iFeed.File}, {"time", iFeed.Time}, {"model", iFeed.Model}, {"reports", iReports}};
}

std::string SeverityOrAbsent(int iSeverity) {
  return iSeverity == kAbsent ? "absent"
                              : OmbrelSeverityName(static_cast<OmbrelReportSeverity>(iSeverity));
}

}  // namespace

bool WriteComparisonLines(const ComparisonSummary& iSummary, AtomicFile& ioFile) {
  const RunComparison& comparison = iSummary.Comparison;
  nlohmann::ordered_json head;
  // ordered_json keeps its members in a vector, so adding another key to head while this reference
  // is in use would leave it dangling.
  nlohmann::ordered_json& fields = head["comparison"];
  fields["old"] = FeedJson(iSummary.Old, comparison.OldReports());
  fields["new"] = FeedJson(iSummary.New, comparison.NewReports());
  fields["fail_on"] = OmbrelSeverityName(iSummary.FailOn);
  fields["worsened"] = iSummary.Worsened;
  fields["failed"] = iSummary.Worsened > 0;
  for (int k = 0; k < kChangeClassCount; ++k) {
    const auto change = static_cast<ChangeClass>(k);
    fields["per_class"][ChangeClassName(change)] = comparison.Count(change);
  }
  // Set up front so that a comparison without counts gives an empty array, not a missing key.
  fields["per_severity_change"] = nlohmann::ordered_json::array();
  for (const int to : kWorstFirst) {
    for (const int from : kAbsentFirst) {
      const long long count = comparison.SeverityChange(from, to);
      if (count == 0) continue;
      fields["per_severity_change"].push_back(
          {{"from", SeverityOrAbsent(from)}, {"to", SeverityOrAbsent(to)}, {"count", count}});
    }
  }
  Blocks out(ioFile);
  bool good = out.Put(Line(head));
  for (std::size_t e = 0; e < comparison.EntryCount() && good; ++e) {
    const ComparisonEntry entry = comparison.EntryAt(e);
    nlohmann::ordered_json line;
    line["class"] = ChangeClassName(entry.Class);
    line["element_kind"] = std::string(entry.Kind);
    line["element_id"] = entry.Element;
    if (entry.Finding != 0) {
      line["finding"] = std::string(FindingName(entry.Finding));
      line["occurrence"] = entry.Occurrence;
    } else {
      line["status"] = std::string(entry.Status);
    }
    line["worsens"] = RunComparison::Worsens(entry, iSummary.FailOn);
    line["old"] = SideJson(entry, entry.Old);
    line["new"] = SideJson(entry, entry.New);
    good = out.Put(Line(line));
  }
  // The last block is usually not full and reaches the file only here.
  return good && out.Flush();
}

}  // namespace ombrel_report_tool
