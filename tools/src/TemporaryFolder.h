// A folder of its own under $TMPDIR (else /tmp), removed with everything in
// it when the object goes. Not copyable: it stands for the folder.
#ifndef TemporaryFolder_h
#define TemporaryFolder_h

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ombrel_report_tool {

class TemporaryFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  TemporaryFolder() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/ombrel-report.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder in " +
                               std::filesystem::path(pattern).parent_path().string());
    }
    _Path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_Path, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return _Path; }

 private:
  std::filesystem::path _Path;
};

}  // namespace ombrel_report_tool

#endif
