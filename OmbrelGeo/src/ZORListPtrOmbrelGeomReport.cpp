#include "ZORListPtrOmbrelGeomReport.h"

#include "OmbrelGeomReport.h"

// A thin typed layer: every operation is the raw collection's, with report
// pointers converted to and from untyped ones.

ZORListPtrOmbrelGeomReport::ZORListPtrOmbrelGeomReport(int iInitialCapacity)
    : ZORRawCollPV(iInitialCapacity) {}

ZORListPtrOmbrelGeomReport::ZORListPtrOmbrelGeomReport(const ZORListPtrOmbrelGeomReport& iOther) =
    default;

ZORListPtrOmbrelGeomReport::~ZORListPtrOmbrelGeomReport() = default;

ZORListPtrOmbrelGeomReport& ZORListPtrOmbrelGeomReport::operator=(
    const ZORListPtrOmbrelGeomReport& iOther) {
  if (this != &iOther) ZORRawCollPV::operator=(iOther);
  return *this;
}

void ZORListPtrOmbrelGeomReport::Append(OmbrelGeomReport* iReport) {
  ZORRawCollPV::Append(iReport);
}

int ZORListPtrOmbrelGeomReport::Size() const { return ZORRawCollPV::Size(); }

// The entries are stored as void*; the caller writes a report pointer into
// the slot through the returned reference. Every entry of this list was put
// in as a report pointer, and void* and object pointers share their
// representation on every platform the library is built for.
OmbrelGeomReport*& ZORListPtrOmbrelGeomReport::operator[](int iPosition) {
  return reinterpret_cast<OmbrelGeomReport*&>(ZORRawCollPV::operator[](iPosition));
}

OmbrelGeomReport* ZORListPtrOmbrelGeomReport::operator[](int iPosition) const {
  return static_cast<OmbrelGeomReport*>(ZORRawCollPV::operator[](iPosition));
}

void ZORListPtrOmbrelGeomReport::RemovePosition(int iPosition) {
  ZORRawCollPV::RemovePosition(iPosition);
}

int ZORListPtrOmbrelGeomReport::RemovePosition(int iPosition, unsigned int iCount) {
  return ZORRawCollPV::RemovePosition(iPosition, iCount);
}

void ZORListPtrOmbrelGeomReport::RemoveAll(ZORCollec::MemoryHandling iHandling) {
  ZORRawCollPV::RemoveAll(iHandling);
}

int ZORListPtrOmbrelGeomReport::operator==(const ZORListPtrOmbrelGeomReport& iOther) const {
  return ZORRawCollPV::operator!=(iOther) == 0 ? 1 : 0;
}

int ZORListPtrOmbrelGeomReport::operator!=(const ZORListPtrOmbrelGeomReport& iOther) const {
  return ZORRawCollPV::operator!=(iOther);
}
