// How the tool writes to its streams: colours and a progress bar on a
// terminal, plain lines everywhere else (a pipe, a file, an editor's build
// window), so that what another program reads never holds escape codes.
#ifndef Console_h
#define Console_h

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace ombrel_report_tool {

// What the standard output is; decided once by main and passed down, so that
// tests can run every command as on a terminal or not.
struct Console {
  bool Terminal = false;  // a progress bar may be drawn
  bool Colour = false;    // escape codes may be written
  int Width = 80;         // columns of the terminal

  // The standard output as it is: a terminal (not TERM=dumb) gets the bar,
  // and colours unless NO_COLOR is set; elsewhere COLUMNS, when set, gives
  // the width.
  static Console ForStandardOutput();
};

enum class Paint { Bold, Dim, Red, Green, Yellow, Magenta, Cyan };

// iText in the paint when the console takes colours, else iText unchanged.
std::string Painted(const Console& iConsole, Paint iPaint, std::string_view iText);

// iText with its control characters (C1 too) escaped as a catalog writes
// them (\n, \t, \r, \u001B), so that a key echoed in a message cannot move
// the cursor or recolour the terminal.
std::string Printable(std::string_view iText);

// The number of characters (not bytes) of UTF-8 text.
std::size_t CharacterCount(std::string_view iText) noexcept;
// At most iCount characters of UTF-8 text, cut on a character boundary.
std::string_view FirstCharacters(std::string_view iText, std::size_t iCount) noexcept;

// A one-line progress bar redrawn in place on a terminal, for one phase of
// work: "[#####.....]  50%  comment". It draws nothing on a console that is
// not a terminal. Finish() (or the destructor) clears the line.
// With a pace, a phase that would be over too soon to be seen is drawn out
// to last that long, on a terminal only.
// Not copyable: it stands for the line it draws on.
class ProgressBar {
 public:
  ProgressBar(std::ostream& ioOut, const Console& iConsole, std::string iComment, int iTotal,
              std::chrono::milliseconds iPace = std::chrono::milliseconds(0));
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // iDone of the total are done; redraws only when what shows changes.
  void Update(int iDone);
  void Finish();

 private:
  void Draw(int iPercent, int iFilled);

  std::ostream& _Out;
  const Console _Console;
  std::string _Comment;
  int _Total;
  std::chrono::milliseconds _Pace;
  std::chrono::steady_clock::time_point _Start;
  int _ShownPercent = -1;
  int _ShownFilled = -1;
  bool _Drawn = false;
};

}  // namespace ombrel_report_tool

#endif
