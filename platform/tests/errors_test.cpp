// Error objects: what Throw raises, that it frees the heap object, and the
// text of what().
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <string>
#include <typeinfo>

#include "OmbrelGeometryInternalError.h"
#include "ZORError.h"

namespace {

// Raised by ~CountedError alone and set back to 0 at the start of each table row, so a value of 1
// means that exactly one CountedError has died since then.
std::atomic<int> gErrorsDestroyed{0};

// Counts its destructions; Throw raises it as an OmbrelGeometryInternalError.
class CountedError : public OmbrelGeometryInternalError {
 public:
  explicit CountedError(unsigned int iIdentifier) noexcept
      : OmbrelGeometryInternalError(iIdentifier) {}
  // Runs for the heap object when it is deleted through its virtual destructor, but not for the
  // exception that reaches the handler, which is a plain OmbrelGeometryInternalError. The count
  // therefore speaks of the heap object only.
  ~CountedError() override { ++gErrorsDestroyed; }
};

struct ThrowCase {
  unsigned int identifier;
  const char* file;
  int line;
  const char* what;
};

TEST(Errors, ThrowRaisesACopyAndFreesTheObject) {
  // Identifiers print as upper-case hexadecimal without padding, so 0 gives 0x0, and the line is
  // signed, so -1 stays -1. A null file gives "<unknown file>" in the text but "" from GetFile.
  const ThrowCase cases[] = {
      {0x2000E, "/path/file.cpp", 42, "OmbrelGeometryInternalError 0x2000E at /path/file.cpp:42"},
      {0x20001, "a.cpp", 7, "OmbrelGeometryInternalError 0x20001 at a.cpp:7"},
      {0, "b.cpp", 0, "OmbrelGeometryInternalError 0x0 at b.cpp:0"},
      {0xFFFFFFFFu, "c.cpp", -1, "OmbrelGeometryInternalError 0xFFFFFFFF at c.cpp:-1"},
      {0x2000E, nullptr, 42, "OmbrelGeometryInternalError 0x2000E at <unknown file>:42"},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "identifier " << c.identifier << " line " << c.line);
    gErrorsDestroyed = 0;
    // Raised through the base, as a caller holding a ZORError* would.
    ZORError* error = new CountedError(c.identifier);
    try {
      // The object is gone once this call has thrown, so the pointer must not be used afterwards.
      error->Throw(c.file, c.line, nullptr);
    } catch (const OmbrelGeometryInternalError& e) {
      // The count is already 1 inside the handler: the heap object dies before the handler runs,
      // and the checks below read a copy that does not depend on it.
      EXPECT_EQ(gErrorsDestroyed, 1) << "the heap object was not freed";
      // The handler would catch a derived class too, so only the exact type shows that the base
      // class copy was raised.
      EXPECT_EQ(typeid(e), typeid(OmbrelGeometryInternalError));
      EXPECT_EQ(e.GetId(), c.identifier);
      EXPECT_STREQ(e.GetFile(), c.file != nullptr ? c.file : "");
      EXPECT_EQ(e.GetLine(), c.line);
      EXPECT_STREQ(e.what(), c.what);
      EXPECT_EQ(e.GetRefCount(), 1u);
    }
    // Ending the handler destroys the exception itself, which must not add to the count.
    EXPECT_EQ(gErrorsDestroyed, 1);
  }
}

TEST(Errors, CaughtAsStdException) {
  try {
    (new OmbrelGeometryInternalError(0x20001))->Throw("x.cpp", 3, nullptr);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "OmbrelGeometryInternalError 0x20001 at x.cpp:3");
    const auto* internal = dynamic_cast<const OmbrelGeometryInternalError*>(&e);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->GetId(), 0x20001u);
    return;
  }
  ADD_FAILURE() << "nothing thrown";
}

TEST(Errors, BaseErrorThrowsItself) {
  try {
    (new ZORError)->Throw("base.cpp", 9, nullptr);
  } catch (const std::exception& e) {
    EXPECT_EQ(typeid(e), typeid(ZORError));
    EXPECT_STREQ(e.what(), "ZORError at base.cpp:9");
    return;
  }
  ADD_FAILURE() << "nothing thrown";
}

TEST(Errors, TextBeforeThrowAndCopies) {
  OmbrelGeometryInternalError error(0x2000E);
  // With no throw yet, the text lacks the " at file:line" part altogether.
  EXPECT_STREQ(error.what(), "OmbrelGeometryInternalError 0x2000E");
  EXPECT_STREQ(error.GetFile(), "");
  EXPECT_EQ(error.GetLine(), 0);
  EXPECT_STREQ(ZORError().what(), "ZORError");

  OmbrelGeometryInternalError* raised = new OmbrelGeometryInternalError(5);
  try {
    raised->Throw("here.cpp", 1, nullptr);
  } catch (const OmbrelGeometryInternalError& e) {
    OmbrelGeometryInternalError copy(e);
    EXPECT_STREQ(copy.what(), e.what());
    // Assignment replaces the identifier and the place together: 0x2000E without a place becomes 5
    // at here.cpp:1.
    error = e;
    EXPECT_EQ(error.GetId(), 5u);
    EXPECT_STREQ(error.what(), "OmbrelGeometryInternalError 0x5 at here.cpp:1");
  }
}

TEST(Errors, LongPathsKeepTheirEnd) {
  // Two-byte characters, so that a cut at a fixed byte count would split one.
  std::string path = "/";
  for (int i = 0; i < 300; ++i) path += "é";
  path += "/tail_file.cpp";
  // The two paths have 615 and 616 bytes (1 + 600 + 14, plus the "x"), far over the 255 that
  // GetFile may return.
  for (const std::string& p : {path, "x" + path}) {
    SCOPED_TRACE(testing::Message() << "path of " << p.size() << " bytes");
    try {
      (new OmbrelGeometryInternalError(0x2000E))->Throw(p.c_str(), 12, nullptr);
    } catch (const OmbrelGeometryInternalError& e) {
      const std::string file = e.GetFile();
      EXPECT_LE(file.size(), 255u);
      EXPECT_GE(file.size(), 250u);
      EXPECT_EQ(file.substr(0, 3), "...");
      // In UTF-8 a byte of the form 10xxxxxx continues a character, so the first byte kept after
      // the dots must not have that form.
      EXPECT_NE(static_cast<unsigned char>(file[3]) & 0xC0u, 0x80u) << "cut inside a character";
      // After the three dots comes an exact suffix of the path; a result of 255 bytes holds its
      // last 252.
      EXPECT_EQ(p.substr(p.size() - (file.size() - 3)), file.substr(3));
      const std::string what = e.what();
      EXPECT_EQ(what, "OmbrelGeometryInternalError 0x2000E at " + file + ":12");
    }
  }
}

}  // namespace
