// The SARIF 2.1.0 log of a list of reports: what code scanning viewers show.
#include <cstdio>
#include <string>

#include "OmbrelFindingText.h"
#include "OmbrelReportFeed.h"
#include "ZORHex.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_feed {

namespace {

// SARIF knows the levels error, warning, note and none, so Info has to become "note" here; the
// name used by the other feeds, "info", would not be valid in the log.
const char* LevelOf(OmbrelReportSeverity iSeverity) noexcept {
  switch (iSeverity) {
    case OmbrelReportSeverity::Error:
      return "error";
    case OmbrelReportSeverity::Warning:
      return "warning";
    case OmbrelReportSeverity::Info:
      return "note";
    case OmbrelReportSeverity::None:
      return "none";
  }
  // Reached only by a value outside the enumeration, which is then reported at the gravest level
  // rather than hidden.
  return "error";
}

// The model's name as a URI reference: a relative one, each byte that is
// not unreserved nor '/' percent-encoded, so that any name is a valid URI.
// Viewers need a location to show a result at all.
void PutUri(Output& ioOut, const std::string& iModel) {
  // The view borrows the bytes of iModel or of the literal; both outlive the loop.
  const std::string_view name = iModel.empty() ? std::string_view("model") : iModel;
  ioOut.Put('"');
  for (const char c : name) {
    // A plain char may be signed, and a byte above 0x7F would then be negative and index before
    // the digit table.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      ioOut.Put(c);
    } else {
      // A space (0x20) becomes %20 and the UTF-8 pair C3 A9 becomes %C3%A9. A colon is encoded
      // too, so a drive letter at the start cannot be read as a URI scheme.
      ioOut.Put('%');
      ioOut.Put(zor_hex::kUpperDigits[byte >> 4]);
      ioOut.Put(zor_hex::kUpperDigits[byte & 0xF]);
    }
  }
  ioOut.Put('"');
}

void PutNumberValue(Output& ioOut, double iValue) {
  const NumberText number(iValue);
  // JSON has no literal for infinity or NaN, so such a value is written as a string to keep the
  // log parsable.
  if (!number.Finite()) ioOut.Put('"');
  ioOut.Put(number.View());
  if (!number.Finite()) ioOut.Put('"');
}

void PutRule(const OmbrelFindingInfo& iInfo, Output& ioOut) {
  // The identifier is the rule's id; a name equal to it would say nothing.
  ioOut.Put("{\"id\":\"");
  // Written without JSON escaping, so the names in the finding table must not contain quotes,
  // backslashes or control characters.
  ioOut.Put(iInfo.Name);
  // Must live to the end of the function: text is a view that may point into it.
  const ZORUnicodeString message = ombrel_report_finding::MessageString(iInfo.Id);
  // A catalog without the texts still gives every rule a message.
  const std::string_view text = message.IsEmpty() ? iInfo.Name : message.View();
  ioOut.Put("\",\"shortDescription\":{\"text\":");
  PutJsonString(ioOut, text);
  ioOut.Put("},\"messageStrings\":{\"default\":{\"text\":");
  PutJsonString(ioOut, text);
  ioOut.Put("}},\"defaultConfiguration\":{\"level\":\"");
  ioOut.Put(LevelOf(iInfo.Severity));
  ioOut.Put("\"},\"properties\":{\"arguments\":[");
  for (int a = 0; a < iInfo.ArgumentCount; ++a) {
    if (a > 0) ioOut.Put(',');
    PutJsonString(ioOut, iInfo.Arguments[a].Name);
  }
  ioOut.Put("]}}");
}

}  // namespace

// Leaves the results array, the run, the runs array and the root object open. PutSarifResult adds
// to that array and PutSarifEnd closes all four, so the calls must come in that order.
void PutSarifStart(const OmbrelReportWriteOptions& iOptions, Output& ioOut) {
  ioOut.Put(
      "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\","
      "\"runs\":[{\"tool\":{\"driver\":{\"name\":");
  PutJsonString(ioOut, iOptions.Tool);
  ioOut.Put(",\"version\":\"" OMBREL_REPORT_SERVICES_VERSION
            "\",\"semanticVersion\":\"" OMBREL_REPORT_SERVICES_VERSION "\",\"rules\":[");
  // Rules go out in table order, and results refer to them by index as Id - 1; the table therefore
  // has to be ordered by Id, starting at 1 without gaps.
  for (int i = 0; i < OmbrelFindingCount(); ++i) {
    if (i > 0) ioOut.Put(',');
    PutRule(OmbrelFindingAt(i), ioOut);
  }
  ioOut.Put("]}}");
  const std::vector<std::string> chain = ZORMsgCatalog::GetLanguageChain(nullptr);
  if (!chain.empty()) {
    ioOut.Put(",\"language\":");
    PutJsonString(ioOut, chain.front());
  }
  ioOut.Put(",\"results\":[");
}

// The row's first finding becomes the result, and the others appear only by name in its
// properties. ioFirst must start true and be the same variable for the whole log.
void PutSarifResult(const Row& iRow, const OmbrelReportWriteOptions& iOptions, bool& ioFirst,
                    Output& ioOut) {
  if (iRow.Findings.empty()) return;
  const OmbrelFinding& first = iRow.Findings.front();
  const OmbrelFindingInfo* info = OmbrelFindFinding(first.Id);
  // Arguments are later picked by positions taken from info, so a finding whose count disagrees is
  // left out rather than read wrongly.
  if (info == nullptr || first.ArgumentCount != info->ArgumentCount) return;
  const bool pass = iRow.Severity == OmbrelReportSeverity::None;
  if (pass && !iOptions.SarifPasses) return;
  // The comma comes after the last early return; written sooner, a skipped row would leave a stray
  // one and break the JSON.
  if (!ioFirst) ioOut.Put(',');
  ioFirst = false;
  ioOut.Put("{\"ruleId\":\"");
  ioOut.Put(info->Name);
  ioOut.Put("\",\"ruleIndex\":");
  ioOut.Number(static_cast<int>(first.Id) - 1);
  // SARIF requires level "none" beside a kind other than "fail", and LevelOf gives just that for
  // severity None.
  if (pass) ioOut.Put(",\"kind\":\"pass\"");
  ioOut.Put(",\"level\":\"");
  ioOut.Put(LevelOf(iRow.Severity));
  ioOut.Put("\",\"message\":{\"id\":\"default\",\"arguments\":[");
  for (int a = 0; a < first.ArgumentCount; ++a) {
    if (a > 0) ioOut.Put(',');
    PutJsonString(ioOut,
                  ombrel_report_finding::ShownNumber(first.Id, a, first.Arguments[a]).View());
  }
  ioOut.Put(']');
  if (!iRow.Text.IsEmpty()) {
    ioOut.Put(",\"text\":");
    PutJsonString(ioOut, iRow.Text.View());
  }
  ioOut.Put("},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":");
  PutUri(ioOut, iOptions.Model);
  ioOut.Put("}},\"logicalLocations\":[{\"name\":");
  // The longest long long, -9223372036854775808, takes 20 characters and a terminator, 21 of the
  // 24 bytes.
  char identifier[24];
  std::snprintf(identifier, sizeof identifier, "%lld", iRow.Identifier);
  PutJsonString(ioOut, identifier);
  ioOut.Put(",\"fullyQualifiedName\":");
  PutJsonString(ioOut, std::string(iRow.Kind) + " " + identifier);
  ioOut.Put(",\"kind\":\"element\",\"properties\":{\"elementKind\":");
  PutJsonString(ioOut, iRow.Kind);
  ioOut.Put("}}");
  if (iRow.BodyInError) {
    ioOut.Put(",{\"name\":\"body in error\",\"fullyQualifiedName\":");
    PutJsonString(ioOut, std::string(iRow.Kind) + " " + identifier + "/body in error");
    ioOut.Put(",\"kind\":\"element\"}");
  }
  ioOut.Put("]}],\"properties\":{\"position\":");
  ioOut.Number(iRow.Position);
  ioOut.Put(",\"class\":");
  PutJsonString(ioOut, ClassName(iRow.Class));
  ioOut.Put(",\"status\":");
  PutJsonString(ioOut, OmbrelStatusName(iRow.Status));
  ioOut.Put(",\"pathology\":");
  ioOut.Number(iRow.Pathology);
  const int measured = MeasuredArgument(*info);
  if (measured >= 0) {
    ioOut.Put(",\"measured\":");
    PutNumberValue(ioOut, first.Arguments[measured]);
  }
  const int allowed = ArgumentWith(*info, OmbrelArgumentRole::Allowed);
  const int low = ArgumentWith(*info, OmbrelArgumentRole::AllowedLow);
  const int high = ArgumentWith(*info, OmbrelArgumentRole::AllowedHigh);
  // A single limit is written as a number, a range as a two-element array [low, high]; a finding
  // with neither, or with one end only, gets no "allowed" at all.
  if (allowed >= 0) {
    ioOut.Put(",\"allowed\":");
    PutNumberValue(ioOut, first.Arguments[allowed]);
  } else if (low >= 0 && high >= 0) {
    ioOut.Put(",\"allowed\":[");
    PutNumberValue(ioOut, first.Arguments[low]);
    ioOut.Put(',');
    PutNumberValue(ioOut, first.Arguments[high]);
    ioOut.Put(']');
  }
  ioOut.Put(",\"findings\":[");
  // Needs a flag of its own because unknown findings are skipped inside the loop.
  bool firstFinding = true;
  for (const OmbrelFinding& finding : iRow.Findings) {
    const OmbrelFindingInfo* other = OmbrelFindFinding(finding.Id);
    if (other == nullptr) continue;
    if (!firstFinding) ioOut.Put(',');
    firstFinding = false;
    ioOut.Put('"');
    ioOut.Put(other->Name);
    ioOut.Put('"');
  }
  ioOut.Put("]}}");
}

// Closes, in turn, the results array, the run, the runs array and the root object.
void PutSarifEnd(Output& ioOut) { ioOut.Put("]}]}\n"); }

}  // namespace ombrel_report_feed
