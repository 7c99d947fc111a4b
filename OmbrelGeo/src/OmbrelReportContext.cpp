/*
 * Holds one ErrorShot, set at construction or by assignment, which WritePage reads through GetShot
 * for the header.
 */
#include "OmbrelReportContext.h"

OmbrelReportContext::OmbrelReportContext(ErrorShot iShot) : _Shot(iShot) {}

OmbrelReportContext& OmbrelReportContext::operator=(const OmbrelReportContext& iOther) {
  _Shot = iOther._Shot;
  return *this;
}

OmbrelReportContext::~OmbrelReportContext() = default;

ErrorShot OmbrelReportContext::GetShot() { return _Shot; }
