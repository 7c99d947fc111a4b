// The feeds written a report at a time, with the pieces of the list writer.
#include <memory>
#include <stdexcept>

#include "OmbrelReportFeed.h"
#include "OmbrelReportWriter.h"

// What has to last from one Add to the next. FirstResult tells the SARIF feed whether a comma is
// due, and Counts gathers the totals that only the JSON Lines feed writes at its end.
struct OmbrelReportStreamWriter::State {
  State(OmbrelReportFormat iFormat, OmbrelReportSink& ioSink,
        const OmbrelReportWriteOptions& iOptions)
      : Format(iFormat), Options(iOptions), Out(ioSink) {}

  OmbrelReportFormat Format;
  OmbrelReportWriteOptions Options;
  ombrel_report_feed::Output Out;
  ombrel_report_feed::Counts Counts;
  ombrel_report_feed::Row Row;
  int Position = 0;
  bool FirstResult = true;
};

OmbrelReportStreamWriter::OmbrelReportStreamWriter(OmbrelReportFormat iFormat,
                                                   OmbrelReportSink& ioSink,
                                                   const OmbrelReportWriteOptions& iOptions,
                                                   int iElements)
    : _State(nullptr) {
  using namespace ombrel_report_feed;
  // Refused before anything is allocated or sent to the sink.
  if (iFormat == OmbrelReportFormat::Html) {
    throw std::invalid_argument("the report page is written from a whole list");
  }
  // Held here until the opening lines are out: they allocate, and a throw
  // from them never reaches the destructor.
  auto state = std::make_unique<State>(iFormat, ioSink, iOptions);
  state->Counts.PerPathology.reserve(Counts::kPathologyCodes);
  switch (iFormat) {
    case OmbrelReportFormat::JsonLines:
      // The run line states the number of elements up front, so the caller must know it before the
      // first Add; the other formats ignore iElements.
      PutRunLine(iElements, iOptions, state->Out);
      break;
    case OmbrelReportFormat::Csv:
      PutCsvHeader(state->Out, iOptions.Csv);
      break;
    case OmbrelReportFormat::Sarif:
      PutSarifStart(iOptions, state->Out);
      break;
    case OmbrelReportFormat::Html:
      break;
  }
  _State = state.release();
}

OmbrelReportStreamWriter::~OmbrelReportStreamWriter() { delete _State; }

bool OmbrelReportStreamWriter::Add(OmbrelGeomReport& iReport, const OmbrelReportElement& iElement) {
  using namespace ombrel_report_feed;
  State& state = *_State;
  // After a sink failure nothing more is read or counted, and Position stays where it was.
  if (!state.Out.Good()) return false;
  // Incremented before use, so the first report has position 1, as in the list writer.
  state.Row.Read(iReport, ++state.Position, iElement);
  switch (state.Format) {
    case OmbrelReportFormat::JsonLines:
      state.Counts.Add(state.Row);
      PutJsonReport(state.Row, state.Out);
      break;
    case OmbrelReportFormat::Csv:
      PutCsvRow(state.Row, state.Options.Csv, state.Out);
      break;
    case OmbrelReportFormat::Sarif:
      PutSarifResult(state.Row, state.Options, state.FirstResult, state.Out);
      break;
    case OmbrelReportFormat::Html:
      break;
  }
  return state.Out.Good();
}

// Call it once, after the last Add: the JSON Lines summary and the closing SARIF brackets are
// written only here, and the destructor writes nothing. CSV needs no ending.
bool OmbrelReportStreamWriter::Finish() {
  using namespace ombrel_report_feed;
  State& state = *_State;
  if (state.Format == OmbrelReportFormat::JsonLines) {
    PutJsonSummary(state.Counts, state.Options, state.Out);
  } else if (state.Format == OmbrelReportFormat::Sarif) {
    PutSarifEnd(state.Out);
  }
  return state.Out.Finish();
}
