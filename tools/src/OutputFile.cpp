/*
 * Collects text in a fixed buffer and writes it to the descriptor when the buffer fills, on a
 * flush and on destruction. The first errno is kept and stops all later writes, and the stream's
 * state turns bad through the results of overflow and sync. FinishOutput must run after the last
 * output, as it turns that state into a message and an exit status.
 */
#include "OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Commands.h"

namespace ombrel_report_tool {

OutputFile::Buffer::Buffer(int iDescriptor) : _Descriptor(iDescriptor) {
  setp(_Text.data(), _Text.data() + _Text.size());
}

bool OutputFile::Buffer::WriteOut() {
  const char* next = pbase();
  const char* const end = pptr();
  // Once a write failed, what follows it would leave a hole in the output:
  // nothing more is written.
  while (_Error == 0 && next < end) {
    // write may take only part of the text, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    const ssize_t written = ::write(_Descriptor, next, static_cast<std::size_t>(end - next));
    if (written < 0) {
      if (errno == EINTR) continue;
      _Error = errno;
    } else {
      next += written;
    }
  }
  // The buffer is emptied even after a failure: text that could not be written is dropped.
  setp(_Text.data(), _Text.data() + _Text.size());
  return _Error == 0;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type iCharacter) {
  if (!WriteOut()) return traits_type::eof();
  // An end-of-file argument asks only for a flush; not_eof gives a result that does not read as
  // failure.
  if (traits_type::eq_int_type(iCharacter, traits_type::eof())) return traits_type::not_eof(0);
  *pptr() = traits_type::to_char_type(iCharacter);
  pbump(1);
  return iCharacter;
}

int OutputFile::Buffer::sync() { return WriteOut() ? 0 : -1; }

// The base is constructed before _Buffer exists, so it starts with no buffer. rdbuf then attaches
// it and clears the bad state that the null buffer caused.
OutputFile::OutputFile(int iDescriptor) : std::ostream(nullptr), _Buffer(iDescriptor) {
  rdbuf(&_Buffer);
}

// The base's destructor does not flush, and _Buffer is still alive here. A failure at this point
// is told to nobody.
OutputFile::~OutputFile() { _Buffer.pubsync(); }

std::string OutputFile::Failure() const {
  return _Buffer.Error() == 0 ? std::string() : std::strerror(_Buffer.Error());
}

int FinishOutput(int iStatus, Streams& ioStreams) {
  // Text may still sit in the buffer, so a full disk may show only after this flush.
  ioStreams.Out.flush();
  if (ioStreams.Out) return iStatus;
  const auto* file = dynamic_cast<const OutputFile*>(&ioStreams.Out);
  const std::string reason = file != nullptr && !file->Failure().empty()
                                 ? file->Failure()
                                 : std::string("the output stream refused the text");
  ioStreams.Err << "ombrel-report: write error: " << reason << '\n';
  return 1;
}

}  // namespace ombrel_report_tool
