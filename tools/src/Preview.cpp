/*
 * Builds sample reports from the diagnosis table and works out which part of each resulting text
 * came from which catalog key. PreviewCases turns the rows into cases, and RunPreviewCase plays
 * one on a fresh report. KeysInContext plays them under a temporary catalog that holds a marker in
 * place of each text; Cut then finds the markers, and the real texts, read beforehand, are put
 * back. MarkedText joins the pieces again with one key's pieces set apart.
 */
#include "Preview.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "Commands.h"
#include "LibraryKeys.h"
#include "OmbrelReportServices.h"
#include "TemporaryFolder.h"
#include "ZORCatalogFile.h"
#include "ZORMsgCatalog.h"

namespace ombrel_report_tool {

// The cases keep pointers to the table's rows, so the rows must outlive them. A row with a second
// sample adds a copy of the same case: the Before calls stay and only the shown values are
// replaced.
std::vector<PreviewCase> PreviewCases() {
  std::vector<PreviewCase> cases;
  for (const Diagnosis& diagnosis : AllDiagnoses()) {
    PreviewCase shown;
    for (DiagnosisId id : diagnosis.Preview.ShownAfter) {
      const Diagnosis& before = Row(id);
      shown.Before.push_back({&before, before.Preview.Values});
    }
    shown.Shown = {&diagnosis, diagnosis.Preview.Values};
    cases.push_back(shown);
    if (diagnosis.Preview.AlsoShownWith) {
      shown.Shown.Values = *diagnosis.Preview.AlsoShownWith;
      cases.push_back(shown);
    }
  }
  return cases;
}

std::string PreviewLabel(const PreviewCase& iCase) {
  std::string label = CallLabel(*iCase.Shown.What, iCase.Shown.Values);
  if (!iCase.Before.empty()) {
    label += ", after ";
    for (std::size_t i = 0; i < iCase.Before.size(); ++i) {
      if (i > 0) label += " and ";
      label += CallText(*iCase.Before[i].What, iCase.Before[i].Values);
    }
  }
  return label;
}

void RunPreviewCase(const PreviewCase& iCase, std::string& oBefore, std::string& oText) {
  // Declared before the report and so destroyed after it: the geometry outlives the report that
  // was built on it.
  const GeometryHold geometry(iCase.Shown.What->Class == ReportClass::Edge ? new ZOREdge
                                                                           : new ZORGeometry);
  const std::unique_ptr<OmbrelGeomReport> report(
      NewReport(iCase.Shown.What->Class, geometry.Get(), ZORV5V4NotMigrated));
  for (const Call& before : iCase.Before) before.What->Apply(*report, before.Values);
  // Taken between the two steps, so that a caller can tell the text already there from what the
  // shown call adds.
  oBefore = ReportText(*report);
  iCase.Shown.What->Apply(*report, iCase.Shown.Values);
  oText = ReportText(*report);
}

std::string ProgressBarLabel(int iNumber) {
  return "GetProgressBarComment(" + std::to_string(iNumber) + ")";
}

namespace {

// Key number i is marked by the private use character U+E000 + i, which no
// number and nothing that the code writes holds.
constexpr char32_t kFirstMarker = 0xE000;

// The marker is the character's three-byte UTF-8 form, and MarkerAt and Cut count on that length.
// Key 0 gives EE 80 80; key 70 is U+E046 and gives EE 81 86.
std::string MarkerOf(std::size_t iKey) {
  const char32_t code = kFirstMarker + static_cast<char32_t>(iKey);
  std::string marker;
  marker += static_cast<char>(0xE0 | (code >> 12));
  marker += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  marker += static_cast<char>(0x80 | (code & 0x3F));
  return marker;
}

// The key whose marker starts iText at iAt, if one does.
bool MarkerAt(std::string_view iText, std::size_t iAt, std::size_t iKeyCount, std::size_t& oKey) {
  if (iAt + 3 > iText.size()) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[iAt + i]); };
  if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80) {
    return false;
  }
  const char32_t code = (static_cast<char32_t>(byte(0) & 0x0F) << 12) |
                        (static_cast<char32_t>(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  // Other three-byte characters pass the test above, so the range decides: only the codes of the
  // given keys are markers.
  if (code < kFirstMarker || code >= kFirstMarker + iKeyCount) return false;
  oKey = code - kFirstMarker;
  return true;
}

// The pieces of a text written under the catalog of markers, without their
// texts yet.
std::vector<TextPiece> Cut(std::string_view iMarkedText,
                           const std::vector<std::string_view>& iKeys) {
  std::vector<TextPiece> pieces;
  std::size_t at = 0;
  while (at < iMarkedText.size()) {
    std::size_t key = 0;
    if (MarkerAt(iMarkedText, at, iKeys.size(), key)) {
      pieces.push_back({iKeys[key], std::string()});
      at += 3;
      continue;
    }
    // Bytes outside the markers gather in one piece with an empty key; a new one starts only at
    // the beginning or after a key's piece. A marker, "12" and another marker thus give three
    // pieces.
    if (pieces.empty() || !pieces.back().Key.empty()) pieces.push_back({});
    pieces.back().Text += iMarkedText[at++];
  }
  return pieces;
}

struct MarkedRun {
  KeyInContext Context;
  std::vector<std::string_view> Uses;  // the keys that the call looks up
};

}  // namespace

std::map<std::string_view, std::vector<KeyInContext>> KeysInContext() {
  const std::vector<std::string_view>& keys = LibraryKeys();

  // The texts of the catalogs in use, before the markers take their place.
  std::map<std::string_view, std::string> texts;
  {
    ZORMsgCatalog catalog;
    catalog.LoadMsgCatalog(ZORString(kCatalogName.data(), kCatalogName.size()), nullptr);
    for (std::string_view key : keys) {
      const ZORMsg message = catalog.GetCatalogMsg(ZORString(key.data(), key.size()));
      texts[key] =
          message.IsEmpty() != 0 ? std::string() : message.BuildMessage(nullptr).ConvertToUTF8();
    }
  }

  std::vector<MarkedRun> runs;
  {
    const TemporaryFolder folder;
    const std::string language = "xx";
    const std::filesystem::path file =
        folder.Path() / language / (std::string(kCatalogName) + ".catalog");
    std::filesystem::create_directories(file.parent_path());
    {
      std::ofstream out(file, std::ios::binary);
      for (std::size_t i = 0; i < keys.size(); ++i) {
        out << keys[i] << " = " << ZORCatalogFile::Quote(MarkerOf(i)) << ";\n";
      }
      // Closed before the test, so that an error that appears only on flushing is caught and the
      // file is complete before a catalog is loaded from it.
      out.close();
      if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    const ScopedCatalogSettings markers(language, {folder.Path().string()});
    for (const PreviewCase& shown : PreviewCases()) {
      std::string before;
      std::string text;
      RunPreviewCase(shown, before, text);
      MarkedRun run{{PreviewLabel(shown), Cut(text, keys)}, {}};
      for (std::string_view key : shown.Shown.What->Keys) {
        if (!key.empty()) run.Uses.push_back(key);
      }
      runs.push_back(std::move(run));
    }
    for (std::size_t number = 0; number < kProgressBarKeys.size(); ++number) {
      const int comment = static_cast<int>(number);
      runs.push_back(
          {{ProgressBarLabel(comment), Cut(GetProgressBarComment(comment).ConvertToUTF8(), keys)},
           {kProgressBarKeys[number]}});
    }
  }

  std::map<std::string_view, std::vector<KeyInContext>> contexts;
  // Gives a key that no run uses an empty list, so that the map holds each library key.
  for (std::string_view key : keys) contexts[key];
  for (MarkedRun& run : runs) {
    for (TextPiece& piece : run.Context.Pieces) {
      if (!piece.Key.empty()) piece.Text = texts[piece.Key];
    }
    // The context is copied, not moved, because one run may belong to several keys.
    for (std::string_view key : run.Uses) contexts[key].push_back(run.Context);
  }
  return contexts;
}

std::string MarkedText(const std::vector<TextPiece>& iPieces, std::string_view iKey,
                       std::string_view iOpen, std::string_view iClose) {
  std::string text;
  for (const TextPiece& piece : iPieces) {
    // Pieces that the code writes have an empty key too; without the first test an empty iKey
    // would mark all of them.
    const bool marked = !iKey.empty() && piece.Key == iKey;
    if (marked) text += iOpen;
    text += piece.Text;
    if (marked) text += iClose;
  }
  return text;
}

}  // namespace ombrel_report_tool
