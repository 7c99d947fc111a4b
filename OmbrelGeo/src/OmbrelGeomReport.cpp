#include "OmbrelGeomReport.h"

#include <memory>
#include <new>
#include <utility>

#include "OmbrelFindingBlock.h"
#include "OmbrelFindingText.h"
#include "OmbrelReportText.h"
#include "ZORBody.h"
#include "ZORGeometry.h"
#include "ZORListPtrZORGeometry.h"

using ombrel_report_finding::Diagnose;
using ombrel_report_text::kListNotCreated;
using ombrel_report_text::kMissingData;
using ombrel_report_text::ThrowInternalError;
using Finding = OmbrelFindingId;

// Keeps the registration of the sentences in a static link (see
// OmbrelFindingText.h): kept though unused, for its reference; the address
// costs nothing at run time.
[[gnu::used]] static const bool* const kKeepsSchemas = &ombrel_report_finding::gSchemasRegistered;

namespace {

// A new, empty geometry list for a report, or 0x2000E. The list stays in the
// unique_ptr until the constructor can no longer throw, so that a failing
// constructor leaves nothing behind.
std::unique_ptr<ZORListPtrZORGeometry> CreateGeometryList() {
  std::unique_ptr<ZORListPtrZORGeometry> list(new (std::nothrow) ZORListPtrZORGeometry(0));
  if (list == nullptr) ThrowInternalError(kListNotCreated, __FILE__, __LINE__);
  return list;
}

void AddRefEntries(const ZORListPtrZORGeometry& iList) noexcept {
  for (int position = 1; position <= iList.Size(); ++position) {
    if (ZORGeometry* geometry = iList[position]) geometry->AddRef();
  }
}

void ReleaseEntries(const ZORListPtrZORGeometry& iList) noexcept {
  for (int position = 1; position <= iList.Size(); ++position) {
    if (ZORGeometry* geometry = iList[position]) geometry->Release();
  }
}

}  // namespace

OmbrelGeomReport::OmbrelGeomReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus)
    : _BodyInError(nullptr),
      _GeometryList(nullptr),
      _Status(iStatus),
      _Pathology(0),
      _V4Data(0),
      _Findings(nullptr) {
  std::unique_ptr<ZORListPtrZORGeometry> list = CreateGeometryList();
  if (iGeometry != nullptr) {
    // Appended before the reference is taken: a failed append then leaves
    // the geometry's count alone.
    list->Append(iGeometry);
    iGeometry->AddRef();
  }
  _GeometryList = list.release();
}

OmbrelGeomReport::OmbrelGeomReport(OmbrelGeomReport* iSource)
    : _BodyInError(nullptr),
      _GeometryList(nullptr),
      _Status(ZORV5V4NotStarted),
      _Pathology(0),
      _V4Data(0),
      _Findings(nullptr) {
  std::unique_ptr<ZORListPtrZORGeometry> list = CreateGeometryList();
  if (iSource == nullptr) ThrowInternalError(kMissingData, __FILE__, __LINE__);
  iSource->GetData(*list, _Status, _Message, _Pathology);
  iSource->GetV4Data(_V4Data);
  _Findings = ombrel_report_finding::Copy(iSource->_Findings);
  // Nothing below throws: the references are taken once the report is sure
  // to exist.
  AddRefEntries(*list);
  _GeometryList = list.release();
  SetBodyInError(iSource->GetBodyInError());
}

// GetData and the getters change nothing in the source, which is why the
// constructor from a pointer may be given a const source.
OmbrelGeomReport::OmbrelGeomReport(const OmbrelGeomReport& iSource)
    : OmbrelGeomReport(const_cast<OmbrelGeomReport*>(&iSource)) {}

OmbrelGeomReport& OmbrelGeomReport::operator=(const OmbrelGeomReport& iSource) {
  if (this == &iSource) return *this;
  if (_GeometryList == nullptr || iSource._GeometryList == nullptr) {
    ThrowInternalError(kMissingData, __FILE__, __LINE__);
  }
  // Everything that can fail is built first; the report changes only once
  // nothing can fail any more.
  ZORUnicodeString message(iSource._Message);
  ZORListPtrZORGeometry geometries(0);
  geometries.Append(*iSource._GeometryList);
  OmbrelFindingBlock* findings = ombrel_report_finding::Copy(iSource._Findings);

  ombrel_report_finding::Free(_Findings);
  _Findings = findings;
  AddRefEntries(geometries);
  _GeometryList->Swap(geometries);
  ReleaseEntries(geometries);
  SetBodyInError(iSource._BodyInError);
  _Message = std::move(message);
  _Status = iSource._Status;
  _Pathology = iSource._Pathology;
  _V4Data = iSource._V4Data;
  return *this;
}

OmbrelGeomReport::~OmbrelGeomReport() {
  if (_BodyInError != nullptr) {
    _BodyInError->Release();
    _BodyInError = nullptr;
  }
  if (_GeometryList != nullptr) {
    ReleaseEntries(*_GeometryList);
    delete _GeometryList;
    _GeometryList = nullptr;
  }
  ombrel_report_finding::Free(_Findings);
}

void OmbrelGeomReport::GetData(ZORListPtrZORGeometry& oGeometries,
                               ZORV5V4TransactionStatus& oStatus, ZORUnicodeString& oMessage,
                               int& oPathology) {
  if (_GeometryList == nullptr) ThrowInternalError(kMissingData, __FILE__, __LINE__);
  // The copy of the text is the last step that can fail after the list grew:
  // made first, a failure leaves the caller's list as it was.
  ZORUnicodeString message(_Message);
  oGeometries.Append(*_GeometryList);
  oStatus = _Status;
  oMessage = std::move(message);
  oPathology = _Pathology;
}

void OmbrelGeomReport::GetV4Data(int& oV4Data) { oV4Data = _V4Data; }

void OmbrelGeomReport::SetV4Data(int iV4Data) { _V4Data = iV4Data; }

void OmbrelGeomReport::UpdateStatus(ZORV5V4TransactionStatus iStatus) { _Status = iStatus; }

void OmbrelGeomReport::SetBodyInError(ZORBody* iBody) {
  // The new reference comes first: the body handed in may be the one held,
  // with the report's reference the last one on it.
  if (iBody != nullptr) iBody->AddRef();
  if (_BodyInError != nullptr) _BodyInError->Release();
  _BodyInError = iBody;
}

ZORBody* OmbrelGeomReport::GetBodyInError() { return _BodyInError; }

void OmbrelGeomReport::SetGeometryInError(ZORListPtrZORGeometry& iGeometries) {
  if (_GeometryList == nullptr) ThrowInternalError(kMissingData, __FILE__, __LINE__);
  // The new list is built and its references taken before the old ones are
  // given back, so that geometries which the report handed out and gets
  // back, holding their last reference, stay alive; and a failure to build
  // it changes nothing.
  ZORListPtrZORGeometry geometries(0);
  geometries.Append(iGeometries);
  AddRefEntries(geometries);
  _GeometryList->Swap(geometries);
  ReleaseEntries(geometries);
}

const OmbrelFindingBlock* OmbrelFindingAccess::Of(const OmbrelGeomReport& iReport) noexcept {
  return iReport._Findings;
}

void OmbrelFindingAccess::Replace(OmbrelGeomReport& ioReport, OmbrelFindingBlock* iFindings,
                                  ZORUnicodeString&& iText) noexcept {
  ombrel_report_finding::Free(ioReport._Findings);
  ioReport._Findings = iFindings;
  ioReport._Message = std::move(iText);
}

void OmbrelFindingAccess::Forget(OmbrelGeomReport& ioReport) noexcept {
  ombrel_report_finding::Free(ioReport._Findings);
  ioReport._Message.~ZORUnicodeString();
  new (&ioReport._Message) ZORUnicodeString();
}

int OmbrelGeomReport::GetFindingCount() const noexcept {
  return ombrel_report_finding::Count(_Findings);
}

OmbrelFinding OmbrelGeomReport::GetFinding(int iIndex) const noexcept {
  if (iIndex < 0) return OmbrelFinding{};
  return ombrel_report_finding::At(_Findings, iIndex);
}

// Diagnoses.

void OmbrelGeomReport::SetPathology(int iPathology) {
  _Pathology = iPathology;
  if (iPathology == 1) Diagnose(_Message, _Findings, Finding::OpenFace);
}

void OmbrelGeomReport::IsATooSmallFace() {
  Diagnose(_Message, _Findings, Finding::IsATooSmallFace);
}

void OmbrelGeomReport::IsInError() { Diagnose(_Message, _Findings, Finding::IsInError); }

void OmbrelGeomReport::SetNoUnifier() { Diagnose(_Message, _Findings, Finding::SetNoUnifier); }

void OmbrelGeomReport::WasSuccessfullyHealed() {
  Diagnose(_Message, _Findings, Finding::WasSuccessfullyHealed);
}

void OmbrelGeomReport::ManageBodyWithOnlySmallFaces() {
  Diagnose(_Message, _Findings, Finding::ManageBodyWithOnlySmallFaces);
}

void OmbrelGeomReport::SetNonMigratedMessage() {
  Diagnose(_Message, _Findings, Finding::SetNonMigratedMessage);
}

void OmbrelGeomReport::IsATooSmallFaceInInternalEliminatedVolume() {
  ombrel_report_finding::ExchangeTooSmallFace(_Message, _Findings);
}

void OmbrelGeomReport::HasTheSameFaceOnBothSides() {
  Diagnose(_Message, _Findings, Finding::HasTheSameFaceOnBothSides);
}

void OmbrelGeomReport::VertexOutsideV4ValidDomain() {
  Diagnose(_Message, _Findings, Finding::VertexOutsideV4ValidDomain);
}

void OmbrelGeomReport::SetErrorInV4ConcatenationStep() {
  Diagnose(_Message, _Findings, Finding::SetErrorInV4ConcatenationStep);
}

void OmbrelGeomReport::FaceOutsideV4ValidDomain() {
  Diagnose(_Message, _Findings, Finding::FaceOutsideV4ValidDomain);
}

void OmbrelGeomReport::SetNonMigratedBecauseOfSmallSupport() {
  Diagnose(_Message, _Findings, Finding::SetNonMigratedBecauseOfSmallSupport);
}

void OmbrelGeomReport::MemoryAllocationFailed() {
  Diagnose(_Message, _Findings, Finding::MemoryAllocationFailed);
}

// Rates: the second count, the opening text, the first count, the closing
// text and the rate. Which count is the whole is the caller's convention.

void OmbrelGeomReport::SetFaceRate(double iRate, int iFirstCount, int iSecondCount) {
  if (iFirstCount == 0) return;
  Diagnose(_Message, _Findings, Finding::SetFaceRate,
           {double(iSecondCount), double(iFirstCount), iRate});
}

void OmbrelGeomReport::SetVolumeRate(double iRate, int iFirstCount, int iSecondCount) {
  if (iFirstCount == 0) return;
  Diagnose(_Message, _Findings, Finding::SetVolumeRate,
           {double(iSecondCount), double(iFirstCount), iRate});
}

void OmbrelGeomReport::SetNumberOfSimplifiedFaces(int iNumberOfFaces) {
  if (iNumberOfFaces == 0) return;
  Diagnose(_Message, _Findings, Finding::SetNumberOfSimplifiedFaces, {double(iNumberOfFaces)});
}
