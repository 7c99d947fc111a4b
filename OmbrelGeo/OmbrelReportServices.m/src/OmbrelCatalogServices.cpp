#include "OmbrelCatalogServices.h"

#include "OmbrelReportText.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"

// Each lookup loads the catalog anew: the library keeps nothing between
// calls, and whatever is worth caching the platform caches.
ZORUnicodeString use_catalog(ZORString iKey, ZORString iCatalogName) {
  // The text is returned where it is built, not moved into an empty result.
  ZORMsgCatalog catalog;
  if (catalog.LoadMsgCatalog(iCatalogName, nullptr) != 0) {
    const ZORMsg message = catalog.GetCatalogMsg(iKey);
    if (message.IsEmpty() == 0) return message.BuildMessage(nullptr);
  }
  return ZORUnicodeString();
}

ZORUnicodeString GetProgressBarComment(int iNumber) {
  ZORUnicodeString comment;
  switch (iNumber) {
    case 0:
      comment = OmbrelReportText::LookUp("OmbrelReportServices.ProgressBarComment0");
      break;
    case 1:
      comment = OmbrelReportText::LookUp("OmbrelReportServices.ProgressBarComment1");
      break;
    case 2:
      comment = OmbrelReportText::LookUp("OmbrelReportServices.ProgressBarComment2");
      break;
    case 3:
      comment = OmbrelReportText::LookUp("OmbrelReportServices.ProgressBarComment3");
      break;
    default:
      // Any other number has no comment; no catalog is opened for it.
      break;
  }
  return comment;
}
