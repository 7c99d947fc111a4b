/*
 * Carries a numbered internal error whose text is its identifier in hexadecimal, so identifier 255
 * gives the digits ff after 0x. Setting a location after the identifier is stored refreshes the
 * text that the base holds.
 */
#include "OmbrelGeometryInternalError.h"

#include "ZORFixedText.h"

OmbrelGeometryInternalError::OmbrelGeometryInternalError(unsigned int iIdentifier) noexcept
    : _Identifier(iIdentifier) {
  // The base built its text before the identifier was known.
  SetLocation(nullptr, 0);
}

OmbrelGeometryInternalError::OmbrelGeometryInternalError(
    const OmbrelGeometryInternalError& iOther) noexcept
    : ZORError(iOther), _Identifier(iOther._Identifier) {}

OmbrelGeometryInternalError& OmbrelGeometryInternalError::operator=(
    const OmbrelGeometryInternalError& iOther) noexcept {
  ZORError::operator=(iOther);
  _Identifier = iOther._Identifier;
  return *this;
}

OmbrelGeometryInternalError::~OmbrelGeometryInternalError() = default;

// Consumes the object, which must come from new and must not be touched afterwards. The copy is
// made before the delete, because it is what travels to the handler.
void OmbrelGeometryInternalError::Throw(const char* iFile, int iLine, void* /*iReserved*/) {
  SetLocation(iFile, iLine);
  OmbrelGeometryInternalError raised(*this);
  delete this;
  throw raised;
}

unsigned int OmbrelGeometryInternalError::GetId() const noexcept { return _Identifier; }

void OmbrelGeometryInternalError::Describe(char* oBuffer, std::size_t iSize) const noexcept {
  zor_error::FixedText text(oBuffer, iSize);
  text.Add("OmbrelGeometryInternalError 0x");
  text.AddInt(_Identifier, 16);
}
