/*
 * Turns a feed stream into checked reports, one line for each call. The constructor reads the run
 * line; each Next then reads one line and fills the caller's FeedReport, until the summary line
 * ends the feed. Lines pass through ReadLine, which bounds their length and counts them, then
 * through ParseLine, which bounds their nesting before it builds JSON. When objects are dropped,
 * Next first offers the line to ReadReportLine and takes this path only if that declines. Problems
 * leave through Fail, which throws with the current line number, so that number must be right
 * before a check runs.
 */
#include "feed/FeedReader.h"

#include <climits>
#include <cmath>
#include <functional>
#include <utility>

#include "feed/ReportLine.h"

namespace ombrel_report_tool {

namespace {

// 16 << 20 is 16777216 bytes. The messages in ReadLine and ParseLine spell out "16 MiB" and "32
// levels", so a change to either limit must change them too.
constexpr std::size_t kMaxLine = std::size_t{16} << 20;
constexpr int kMaxDepth = 32;

using Json = nlohmann::ordered_json;

// Whether the line nests arrays and objects deeper than kMaxDepth, told
// before the parser builds what a hostile line would make it build.
bool TooDeep(const std::string& iLine) noexcept {
  // The line's own object counts as the first level: the 32nd open bracket passes and the 33rd
  // answers true. An unmatched closing bracket merely lowers the count, since the parser stops
  // with an error at that bracket.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < iLine.size(); ++i) {
    const char c = iLine[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string and brackets after it
        // are still taken as text.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// nlohmann's message without its "[json.exception.parse_error.101] " tag.
std::string Reason(const nlohmann::json::exception& iError) {
  std::string message = iError.what();
  const std::size_t tag = message.find("] ");
  if (message.rfind("[json.exception.", 0) == 0 && tag != std::string::npos) {
    message.erase(0, tag + 2);
  }
  return message;
}

}  // namespace

std::vector<OmbrelFinding> FeedReport::Views() const {
  std::vector<OmbrelFinding> views;
  views.reserve(Findings.size());
  for (const FeedFinding& finding : Findings) {
    // A finding without arguments gets a null pointer and a count of 0. The other views point into
    // the finding's own vector and copy no numbers.
    views.push_back({finding.Id, static_cast<int>(finding.Arguments.size()),
                     finding.Arguments.empty() ? nullptr : finding.Arguments.data()});
  }
  return views;
}

FeedError::FeedError(const std::string& iFile, long long iLine, const std::string& iReason)
    : std::runtime_error(iFile + ":" + std::to_string(iLine) + ": " + iReason),
      _File(iFile),
      _Line(iLine) {}

FeedReader::FeedReader(std::istream& ioInput, std::string iFileName, FeedObjects iObjects)
    : _Input(ioInput), _FileName(std::move(iFileName)), _Objects(iObjects) {
  if (!ReadLine()) {
    _LineNumber = 1;
    Fail("an empty file, not a feed: a feed starts with its run line {\"run\": ...}");
  }
  const Json line = ParseLine();
  const auto run = line.find("run");
  if (run == line.end() || !run->is_object()) {
    Fail("no run line: a feed starts with {\"run\": {\"format\": 1, ...}}");
  }
  const auto format = run->find("format");
  if (format == run->end() || !format->is_number_integer()) {
    Fail("the run line has no integer \"format\"");
  }
  // An integer beyond the range of long long comes out negative here, hence as another format, and
  // is refused like any other mismatch.
  const long long value = format->get<long long>();
  if (value != kFeedFormat) {
    Fail("a feed of format " + std::to_string(value) + "; this tool reads format " +
         std::to_string(kFeedFormat));
  }
  _Run.Format = kFeedFormat;
  // These fields are optional: an absent one keeps its default, while one that is present with the
  // wrong type is refused.
  const auto text = [&](const char* iName, std::string& oValue) {
    const auto field = run->find(iName);
    if (field == run->end()) return;
    if (!field->is_string()) Fail(std::string("\"") + iName + "\" of the run line is not a string");
    oValue = field->get<std::string>();
  };
  text("tool", _Run.Tool);
  text("version", _Run.Version);
  text("time", _Run.Time);
  text("model", _Run.Model);
  const auto languages = run->find("languages");
  if (languages != run->end()) {
    if (!languages->is_array()) Fail("\"languages\" of the run line is not a list");
    for (const Json& language : *languages) {
      if (!language.is_string()) Fail("\"languages\" of the run line holds a non-string");
      _Run.Languages.push_back(language.get<std::string>());
    }
  }
  const auto elements = run->find("elements");
  if (elements != run->end()) {
    // The sign test also catches counts too large for long long: 9223372036854775808 converts to a
    // negative number and is refused.
    if (!elements->is_number_integer() || elements->get<long long>() < 0) {
      Fail("\"elements\" of the run line is not a count");
    }
    _Run.Elements = elements->get<long long>();
  }
}

void FeedReader::Fail(const std::string& iReason) const {
  throw FeedError(_FileName, _LineNumber, iReason);
}

bool FeedReader::ReadLine() {
  _Line.clear();
  char chunk[1 << 14];
  bool any = false;
  for (;;) {
    // getline's speed, a chunk at a time, so that a line has a bound.
    _Input.getline(chunk, sizeof chunk);
    const auto got = static_cast<std::size_t>(_Input.gcount());
    // The end of input is tested before failure because getline sets both flags when it extracts
    // nothing. A feed that ends with a line end therefore gives no extra empty line: got is 0, any
    // is still false, and the answer is false.
    if (_Input.eof()) {
      // The input ended before a line end: what came is a last line cut.
      _Line.append(chunk, got);
      any = any || got > 0;
      if (!any) return false;
      ++_LineNumber;
      _Terminated = false;
      return true;
    }
    any = true;
    // getline fails here after storing 16383 bytes with no line end in sight. The flag must be
    // cleared, or the next getline would extract nothing. A line of exactly 16383 bytes does not
    // come here, since its line end is found first.
    if (_Input.fail()) {
      // The chunk filled up before the line end.
      _Input.clear();
      if (_Line.size() + got > kMaxLine) {
        // The line is not counted yet at this point; counting it first makes the error name the
        // long line and not the one before.
        ++_LineNumber;
        Fail("a line longer than 16 MiB");
      }
      _Line.append(chunk, got);
      continue;
    }
    // got counts the line end, which getline took and did not store.
    if (_Line.size() + got - 1 > kMaxLine) {
      ++_LineNumber;
      Fail("a line longer than 16 MiB");
    }
    // A carriage return before the line end stays in _Line; both parsers skip it as a blank.
    _Line.append(chunk, got - 1);
    ++_LineNumber;
    _Terminated = true;
    return true;
  }
}

Json FeedReader::ParseLine() {
  if (_Line.empty()) Fail("an empty line");
  // This must come before the parse, whose work on nested values it limits.
  if (TooDeep(_Line)) Fail("nested deeper than 32 levels");
  Json line;
  try {
    line = Json::parse(_Line);
  } catch (const nlohmann::json::out_of_range& e) {
    Fail("a number out of range (" + Reason(e) + ")");
  } catch (const nlohmann::json::exception& e) {
    // A last line without its line end is refused only if it does not parse; a complete object
    // there is accepted.
    if (!_Terminated) Fail("truncated last line: it ends without its line end and is no JSON");
    Fail("not JSON: " + Reason(e));
  }
  if (!line.is_object()) Fail("not a JSON object");
  return line;
}

namespace {

// iFail must throw: if it returned, the end iterator would be dereferenced. The reference returned
// points into iLine and lives no longer than it.
const Json& Field(const Json& iLine, const char* iName,
                  const std::function<void(const std::string&)>& iFail) {
  const auto field = iLine.find(iName);
  if (field == iLine.end()) iFail(std::string("a report without \"") + iName + "\"");
  return *field;
}

}  // namespace

bool FeedReader::Next(FeedReport& oReport) {
  if (_Ended) return false;
  for (;;) {
    if (!ReadLine()) {
      // The failed ReadLine left the count alone, so the error names the last line that was read.
      Fail("no summary line: the feed ends after its last report");
    }
    // A false answer may leave oReport half filled, which does no harm because the code below
    // assigns its fields again. The depth check is not needed before this call: ReadReportLine
    // follows one fixed shape and does not recurse.
    if (_Objects == FeedObjects::Dropped && ReadReportLine(_Line, oReport)) {
      oReport.Line = _LineNumber;
      oReport.Object = nullptr;
      return true;
    }
    Json line = ParseLine();
    if (line.contains("summary")) {
      if (!line["summary"].is_object()) Fail("\"summary\" is not an object");
      // The whole line is kept, so the counts are found under the "summary" key of Summary().
      _Summary = std::move(line);
      _Ended = true;
      // Even an empty line counts as a line after the summary. _Ended is already set, so a call
      // after this error returns false.
      if (ReadLine()) Fail("a line after the summary");
      return false;
    }
    if (line.contains("run")) Fail("a second run line");

    const auto fail = [this](const std::string& iReason) { Fail(iReason); };
    const auto integer = [&](const char* iName, long long iLow, long long iHigh) {
      const Json& field = Field(line, iName, fail);
      if (!field.is_number_integer()) Fail(std::string("\"") + iName + "\" is not an integer");
      // Clamping keeps a huge unsigned value from turning negative: a pathology of
      // 9223372036854775808 is compared as LLONG_MAX and refused as above INT_MAX.
      const long long value =
          field.is_number_unsigned() && field.get<unsigned long long>() > LLONG_MAX
              ? LLONG_MAX
              : field.get<long long>();
      if (value < iLow || value > iHigh) {
        Fail(std::string("\"") + iName + "\" is out of range: " + field.dump());
      }
      return value;
    };
    const auto text = [&](const char* iName, std::string& oValue) {
      const Json& field = Field(line, iName, fail);
      if (!field.is_string()) Fail(std::string("\"") + iName + "\" is not a string");
      oValue = field.get<std::string>();
    };
    oReport.Line = _LineNumber;
    oReport.Position = integer("position", 1, LLONG_MAX);
    oReport.ElementId = integer("element_id", LLONG_MIN, LLONG_MAX);
    text("element_kind", oReport.ElementKind);
    text("class", oReport.Class);
    text("status", oReport.Status);
    text("severity", oReport.Severity);
    // The range is checked before the cast, so the narrowing to int loses nothing.
    oReport.Pathology = static_cast<int>(integer("pathology", INT_MIN, INT_MAX));
    text("pathology_name", oReport.PathologyName);
    oReport.V4Datum = static_cast<int>(integer("v4_datum", INT_MIN, INT_MAX));
    oReport.GeometryCount = static_cast<int>(integer("geometry_count", 0, INT_MAX));
    const Json& body = Field(line, "body_in_error", fail);
    if (!body.is_boolean()) Fail("\"body_in_error\" is not true or false");
    oReport.BodyInError = body.get<bool>();
    text("text", oReport.Text);

    const Json& findings = Field(line, "findings", fail);
    if (!findings.is_array()) Fail("\"findings\" is not a list");
    // resize keeps the entries that are already there, so their argument buffers serve again from
    // one report to the next.
    oReport.Findings.resize(findings.size());
    for (std::size_t f = 0; f < findings.size(); ++f) {
      const Json& item = findings[f];
      FeedFinding& finding = oReport.Findings[f];
      if (!item.is_object()) Fail("finding " + std::to_string(f + 1) + " is not an object");
      const auto id = item.find("id");
      if (id == item.end() || !id->is_string()) {
        Fail("finding " + std::to_string(f + 1) + " has no \"id\"");
      }
      const std::string name = id->get<std::string>();
      const OmbrelFindingInfo* info = OmbrelFindFinding(name);
      if (info == nullptr) Fail("unknown finding \"" + name + "\"");
      finding.Id = info->Id;
      const auto args = item.find("args");
      if (args == item.end() || !args->is_object()) {
        Fail("finding " + name + " has no \"args\" object");
      }
      finding.Arguments.resize(static_cast<std::size_t>(info->ArgumentCount));
      // This loop refuses names that the table lacks and the next one refuses names that the line
      // lacks; together they demand exactly the table's arguments. With this one first, a misspelt
      // name is reported as such and not as a missing argument.
      for (auto arg = args->begin(); arg != args->end(); ++arg) {
        bool known = false;
        for (int a = 0; a < info->ArgumentCount; ++a)
          known = known || info->Arguments[a].Name == arg.key();
        if (!known) Fail("finding " + name + " has no argument \"" + arg.key() + "\"");
      }
      for (int a = 0; a < info->ArgumentCount; ++a) {
        const OmbrelFindingArgument& argument = info->Arguments[a];
        const std::string key(argument.Name);
        const auto value = args->find(key);
        if (value == args->end()) Fail("finding " + name + " lacks its argument \"" + key + "\"");
        double number = 0;
        if (value->is_number()) {
          number = value->get<double>();
        } else if (value->is_string() && *value == "NaN") {
          number = std::nan("");
        } else if (value->is_string() && *value == "Infinity") {
          number = HUGE_VAL;
        } else if (value->is_string() && *value == "-Infinity") {
          number = -HUGE_VAL;
        } else {
          Fail("argument \"" + key + "\" of " + name +
               " is neither a number nor \"NaN\", \"Infinity\" or \"-Infinity\"");
        }
        // A count may be written 3 or 3.0, but 2.5, NaN and the infinities are refused. Finding in
        // ReportLine.cpp makes the same test, and the two must agree for both paths to accept the
        // same lines.
        if (argument.IsCount && !(std::isfinite(number) && number == std::floor(number) &&
                                  number >= INT_MIN && number <= INT_MAX)) {
          Fail("argument \"" + key + "\" of " + name + " is a count: a whole number from " +
               std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ", not " +
               value->dump());
        }
        finding.Arguments[static_cast<std::size_t>(a)] = number;
      }
    }
    oReport.Object = std::move(line);
    return true;
  }
}

}  // namespace ombrel_report_tool
