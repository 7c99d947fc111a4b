// The tool's standard output: a buffered stream over a file descriptor that
// keeps the reason of the first write that failed, so that a command can say
// why its output is lost ("No space left on device") instead of exiting as if
// all went well. Not copyable: it stands for its buffer of unwritten text.
// One thread at a time.
#ifndef OutputFile_h
#define OutputFile_h

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace ombrel_report_tool {

class OutputFile : public std::ostream {
 public:
  // The descriptor stays open and the caller's.
  explicit OutputFile(int iDescriptor);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Why the first write failed, as strerror words it; empty while none has.
  std::string Failure() const;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int iDescriptor);
    int Error() const { return _Error; }

   protected:
    int_type overflow(int_type iCharacter) override;
    int sync() override;

   private:
    bool WriteOut();

    int _Descriptor;
    int _Error = 0;  // errno of the first failed write
    std::array<char, 8192> _Text{};
  };

  Buffer _Buffer;
};

}  // namespace ombrel_report_tool

#endif
