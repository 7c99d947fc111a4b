// ZORListPtrOmbrelGeomReport: a typed list of report pointers, over the
// platform's raw pointer collection.
//
// Positions run from 1 to Size(); a position outside that range throws
// std::out_of_range. The list holds pointers only: it neither owns nor deletes
// the reports, and deleting, emptying or shrinking it leaves them alive.
// Copying: intentionally copyable (same pointers, same order).
// Threads: one thread at a time per list.
#ifndef ZORListPtrOmbrelGeomReport_h
#define ZORListPtrOmbrelGeomReport_h

#include "OmbrelReportServicesExport.h"
#include "ZORCollec.h"
#include "ZORRawCollPV.h"

class OmbrelGeomReport;

class ExportedByOmbrelReportServices ZORListPtrOmbrelGeomReport : public ZORRawCollPV {
 public:
  ZORListPtrOmbrelGeomReport(int iInitialCapacity = 0);
  ZORListPtrOmbrelGeomReport(const ZORListPtrOmbrelGeomReport& iOther);
  ~ZORListPtrOmbrelGeomReport() override;
  ZORListPtrOmbrelGeomReport& operator=(const ZORListPtrOmbrelGeomReport& iOther);

  void Append(OmbrelGeomReport* iReport);
  int Size() const;
  // The entry at a position, as a pointer that the caller may overwrite.
  OmbrelGeomReport*& operator[](int iPosition);
  OmbrelGeomReport* operator[](int iPosition) const;
  void RemovePosition(int iPosition);
  // Removes up to iCount entries from iPosition on; returns how many went.
  int RemovePosition(int iPosition, unsigned int iCount);
  void RemoveAll(ZORCollec::MemoryHandling iHandling);
  // 1 when both lists hold the same pointers in the same order, else 0.
  int operator==(const ZORListPtrOmbrelGeomReport& iOther) const;
  int operator!=(const ZORListPtrOmbrelGeomReport& iOther) const;
};

#endif
