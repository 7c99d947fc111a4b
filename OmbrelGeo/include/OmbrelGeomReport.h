// OmbrelGeomReport: the report record of one geometric element that the
// migration from the V5 to the V4 data model handles, and the base of the
// seven report classes.
//
// A report holds the element's geometries, the body in which it was found in
// error, its migration status, a pathology code, an integer for the V4 side
// and a text. Diagnoses write the text (and some the pathology) from the
// catalog "OmbrelReport_msg"; numbers are appended in "%g" or "%d" form and
// the library puts nothing between pieces, so all spacing is the catalog's.
//
// Ownership: whoever creates a report deletes it (through a pointer to this
// class if it likes: the destructor is virtual). A report owns its geometry
// list and holds exactly one reference on each non-null geometry in it and
// on its body in error; it gives each back once, when it replaces it or when
// it is deleted. Pointers that a report hands out (GetData, GetBodyInError)
// carry no reference of their own. A caller that hands a geometry or a body
// to a report holds a reference on it for the length of the call.
//
// Copying: a copy (or an assigned report) holds its own list, its own
// references and its own findings; the source is not changed.
//
// Findings: besides its text, each diagnosis that writes records what it
// found (OmbrelFindings.h): which outcome, and its numbers as passed. A
// report's findings are the sequence of its diagnoses that wrote, so that
// its text is a function of them and of the catalogs.
//
// Failures: OmbrelGeometryInternalError 0x2000E when the geometry list cannot
// be created, 0x20001 for a null source or a report without its list;
// std::bad_alloc passes through. An operation that fails leaves every
// reference count as it was.
//
// Threads: one thread at a time per report; reports on different threads may
// share geometries and bodies.
#ifndef OmbrelGeomReport_h
#define OmbrelGeomReport_h

#include "OmbrelFindings.h"
#include "OmbrelReportServicesExport.h"
#include "ZORUnicodeString.h"
#include "ZORV5V4TransactionStatus.h"

class ZORBody;
struct OmbrelFindingBlock;
class ZORGeometry;
class ZORListPtrZORGeometry;

class ExportedByOmbrelReportServices OmbrelGeomReport {
 public:
  // A report for one geometry (null allowed: the list stays empty).
  OmbrelGeomReport(ZORGeometry* iGeometry, ZORV5V4TransactionStatus iStatus);
  // A report with the content of *iSource and references of its own.
  OmbrelGeomReport(OmbrelGeomReport* iSource);
  OmbrelGeomReport(const OmbrelGeomReport& iSource);
  OmbrelGeomReport& operator=(const OmbrelGeomReport& iSource);
  virtual ~OmbrelGeomReport();

  // Appends the report's geometries (no reference taken) to oGeometries,
  // whose earlier entries stay in front, and hands out the status, the text
  // and the pathology.
  void GetData(ZORListPtrZORGeometry& oGeometries, ZORV5V4TransactionStatus& oStatus,
               ZORUnicodeString& oMessage, int& oPathology);
  void GetV4Data(int& oV4Data);
  void SetV4Data(int iV4Data);
  void UpdateStatus(ZORV5V4TransactionStatus iStatus);
  // Replaces the body in error; null clears it.
  void SetBodyInError(ZORBody* iBody);
  ZORBody* GetBodyInError();
  // Replaces the report's geometries with those of iGeometries (read only).
  void SetGeometryInError(ZORListPtrZORGeometry& iGeometries);

  // Diagnoses. Each names its outcome in the text: "replaces" starts the text
  // afresh with the catalog text, "appends" adds it behind what is there.
  void SetPathology(int iPathology);    // stores the code; code 1 replaces with OpenFace
  void IsATooSmallFace();               // replaces: TooSmallFace
  void IsInError();                     // replaces: IsInError
  void SetNoUnifier();                  // appends: NoUnifier
  void WasSuccessfullyHealed();         // appends
  void ManageBodyWithOnlySmallFaces();  // appends
  void SetNonMigratedMessage();         // appends: NonMigratedFace
  // Exchanges every TooSmallFace text in the report's text for the
  // IsATooSmallFaceInInternalEliminatedVolume text; never appends.
  void IsATooSmallFaceInInternalEliminatedVolume();
  void HasTheSameFaceOnBothSides();            // appends
  void VertexOutsideV4ValidDomain();           // appends
  void SetErrorInV4ConcatenationStep();        // appends
  void FaceOutsideV4ValidDomain();             // appends
  void SetNonMigratedBecauseOfSmallSupport();  // appends
  void MemoryAllocationFailed();               // appends

  // Rates, appended: iSecondCount, SuccessRate1, iFirstCount, the closing
  // text, iRate. Nothing is written when iFirstCount is 0. Volumes close with
  // SuccessVolumeRate2 when iFirstCount > 1, else SuccessVolumeRate3.
  void SetFaceRate(double iRate, int iFirstCount, int iSecondCount);
  void SetVolumeRate(double iRate, int iFirstCount, int iSecondCount);
  // Appends SimplifCheck and the number; nothing when it is 0.
  void SetNumberOfSimplifiedFaces(int iNumberOfFaces);

  // The report's findings, in the order of the diagnoses that wrote them.
  // GetFinding walks from the first: read them in order. Its view is valid
  // until the report next changes or goes; out of range, it is all zero.
  int GetFindingCount() const noexcept;
  OmbrelFinding GetFinding(int iIndex) const noexcept;

 protected:
  // The library's writers walk the findings without GetFinding's walk for each.
  friend struct OmbrelFindingAccess;

  ZORBody* _BodyInError;
  ZORListPtrZORGeometry* _GeometryList;
  ZORUnicodeString _Message;
  ZORV5V4TransactionStatus _Status;
  int _Pathology;
  int _V4Data;
  // Null until a diagnosis records a finding; the report's own, copied and
  // freed with it.
  OmbrelFindingBlock* _Findings;
};

#endif
