#include "OmbrelCatalogServices.h"

#include "OmbrelFindingText.h"
#include "OmbrelReportText.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"

// Keeps the registration of the sentences in a static link (see
// OmbrelFindingText.h): kept though unused, for its reference; the address
// costs nothing at run time.
[[gnu::used]] static const bool* const kKeepsSchemas = &ombrel_report_finding::gSchemasRegistered;

// Each lookup loads the catalog anew: the library keeps nothing between
// calls, and whatever is worth caching the platform caches. FindStringMsg is
// that load and the fetch of the message in one call, reading the two
// strings as the caller has just written them.
ZORUnicodeString use_catalog(ZORString iKey, ZORString iCatalogName) {
  const ZORMsg message = ZORMsgCatalog::FindStringMsg(iCatalogName, iKey);
  // The text is returned where it is built, not moved into an empty result.
  if (message.IsEmpty() == 0) return message.BuildMessage(nullptr);
  return ZORUnicodeString();
}

ZORUnicodeString GetProgressBarComment(int iNumber) {
  ZORUnicodeString comment;
  switch (iNumber) {
    case 0:
      comment =
          ombrel_report_text::LookUp(OMBREL_REPORT_KEY("OmbrelReportServices.ProgressBarComment0"));
      break;
    case 1:
      comment =
          ombrel_report_text::LookUp(OMBREL_REPORT_KEY("OmbrelReportServices.ProgressBarComment1"));
      break;
    case 2:
      comment =
          ombrel_report_text::LookUp(OMBREL_REPORT_KEY("OmbrelReportServices.ProgressBarComment2"));
      break;
    case 3:
      comment =
          ombrel_report_text::LookUp(OMBREL_REPORT_KEY("OmbrelReportServices.ProgressBarComment3"));
      break;
    default:
      // Any other number has no comment; no catalog is opened for it.
      break;
  }
  return comment;
}
