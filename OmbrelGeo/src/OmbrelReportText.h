// OmbrelReportText: how the report classes write their texts and raise their
// internal errors. Private to the library (not installed, not exported).
//
// Every diagnosis is a sequence of pieces written into the report's text:
// a catalog text that replaces the text or is appended to it, numbers and
// fixed literals. The library puts nothing between two pieces; all spacing
// belongs to the catalog texts.
#ifndef OmbrelReportText_h
#define OmbrelReportText_h

#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "OmbrelGeometryInternalError.h"
#include "ZORCatalogKey.h"
#include "ZORMsg.h"
#include "ZORMsgCatalog.h"
#include "ZORSentence.h"
#include "ZORUnicodeString.h"

// A catalog key of the library, made from a literal at its call site, where
// it keeps its hash after its first lookup: later lookups of that site go
// straight to the catalog's table. Constant-initialised, so the static costs
// no guard: the literal's length comes from its type, since a length found
// by strlen is no constant for every compiler.
#define OMBREL_REPORT_KEY(iLiteral)                                       \
  ([]() noexcept -> const ZORCatalogKey& {                                \
    static ZORCatalogKey site{ombrel_report_text::LiteralView(iLiteral)}; \
    return site;                                                          \
  }())

namespace ombrel_report_text {

// The bytes of a string literal, without its terminator.
template <std::size_t N>
constexpr std::string_view LiteralView(const char (&iLiteral)[N]) noexcept {
  return std::string_view(iLiteral, N - 1);
}

constexpr std::string_view kCatalogName = "OmbrelReport_msg";

// The text of a key in the library's catalog, empty when there is none:
// what use_catalog gives for it.
inline ZORUnicodeString LookUp(const ZORCatalogKey& iKey) {
  const ZORMsg message = ZORMsgCatalog::FindMsg(kCatalogName, iKey);
  if (message.IsEmpty() == 0) return message.BuildMessage(nullptr);
  return ZORUnicodeString();
}

// Pieces of a text written in one go: catalog texts, numbers (doubles in
// "%g" form, ints in "%d" form) and fixed literals such as " .. ". The
// formats are fixed and valid, so the result of BuildFromNum tells nothing
// worth checking.
// A catalog text piece is a view of the catalog's own text, which is never
// freed nor changed: no text object needs to be made for it.
inline std::string_view Text(const ZORCatalogKey& iKey) {
  return ZORMsgCatalog::FindMsg(kCatalogName, iKey).GetText();
}

inline ZORUnicodeString Number(double iValue) {
  ZORUnicodeString number;
  number.BuildFromNum(iValue, "%g");
  return number;
}

inline ZORUnicodeString Number(int iValue) {
  ZORUnicodeString number;
  number.BuildFromNum(iValue, "%d");
  return number;
}

inline std::string_view ViewOf(const ZORUnicodeString& iPiece) noexcept { return iPiece.View(); }
inline std::string_view ViewOf(std::string_view iLiteral) noexcept { return iLiteral; }

// The text becomes the pieces, in order; or they go behind what it holds.
// Every piece is made before the text changes, so that the text is written
// once, in one allocation at most, and a failure leaves it as it was.
template <class... Pieces>
inline void Replace(ZORUnicodeString& ioText, const Pieces&... iPieces) {
  ioText.AssignTexts({ViewOf(iPieces)...});
}

template <class... Pieces>
inline void Append(ZORUnicodeString& ioText, const Pieces&... iPieces) {
  ioText.AppendTexts({ViewOf(iPieces)...});
}

// A diagnosis that writes numbers may have a whole sentence instead of its
// pieces: written at iPlace when the language chain finds it in a language
// at least as preferred as the pieces' (then true); otherwise nothing is
// written and the caller writes its pieces.
using Place = ZORSentence::Place;
inline bool WriteSentence(ZORUnicodeString& ioText, Place iPlace, const ZORCatalogKey& iKey,
                          std::initializer_list<const ZORCatalogKey*> iPieces,
                          std::initializer_list<ZORSentenceArgument> iArguments) {
  return ZORSentence::Write(kCatalogName, iKey, iPieces, iArguments, ioText, iPlace);
}

// Identifiers of the internal errors that reports raise.
constexpr unsigned int kMissingData = 0x20001u;     // no geometry list, or no source report
constexpr unsigned int kListNotCreated = 0x2000Eu;  // the geometry list could not be created

// Raises OmbrelGeometryInternalError iIdentifier, located at the caller's
// iFile and iLine. Throw() consumes the heap object.
[[noreturn]] inline void ThrowInternalError(unsigned int iIdentifier, const char* iFile,
                                            int iLine) {
  (new OmbrelGeometryInternalError(iIdentifier))->Throw(iFile, iLine, nullptr);
  // Throw never returns; a virtual call does not tell the compiler so.
  std::abort();
}

}  // namespace ombrel_report_text

#endif
