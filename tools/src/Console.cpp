/*
 * Probes the standard output once into a Console value, and shapes text and a progress bar to suit
 * it. Painted reads the Colour flag and ProgressBar the Terminal flag, so a default Console gives
 * plain text and no bar. Update turns a count into a percentage and filled cells, Draw writes them
 * and records what is shown, and Finish erases the line. Other output to the stream must wait for
 * Finish, or it lands on the bar's line.
 */
#include "Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "ZORControlEscape.h"

namespace ombrel_report_tool {

Console Console::ForStandardOutput() {
  Console console;
  const char* term = std::getenv("TERM");
  console.Terminal =
      isatty(STDOUT_FILENO) == 1 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
  const char* noColour = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  console.Colour = console.Terminal && (noColour == nullptr || *noColour == '\0');
  winsize size{};
  if (console.Terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) {
    console.Width = size.ws_col;
  }
  // COLUMNS, as other programs take it, sets the width where there is no
  // terminal to ask (help written into a manual page, for one).
  const char* columns = std::getenv("COLUMNS");
  if (!console.Terminal && columns != nullptr) {
    char* end = nullptr;
    const long width = std::strtol(columns, &end, 10);
    // The whole value must be a number: "132x" leaves end on the x and is refused. An overflowing
    // one comes back as LONG_MAX and fails the upper bound.
    if (*columns != '\0' && *end == '\0' && width >= 20 && width <= 1000) {
      console.Width = static_cast<int>(width);
    }
  }
  return console;
}

std::string Painted(const Console& iConsole, Paint iPaint, std::string_view iText) {
  if (!iConsole.Colour) return std::string(iText);
  const char* code = "";
  switch (iPaint) {
    case Paint::Bold:
      code = "1";
      break;
    case Paint::Dim:
      code = "2";
      break;
    case Paint::Red:
      code = "1;31";
      break;
    case Paint::Green:
      code = "32";
      break;
    case Paint::Yellow:
      code = "33";
      break;
    case Paint::Magenta:
      code = "1;35";
      break;
    case Paint::Cyan:
      code = "36";
      break;
  }
  std::string painted = "\x1b[";
  painted += code;
  painted += 'm';
  painted += iText;
  painted += "\x1b[0m";
  return painted;
}

std::string Printable(std::string_view iText) {
  std::string shown;
  shown.reserve(iText.size());
  for (std::size_t i = 0; i < iText.size(); ++i) {
    if (!zor_escape::AppendControlEscape(shown, iText, i)) shown += iText[i];
  }
  return shown;
}

namespace {
bool IsContinuationByte(char iByte) noexcept {
  // UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), A9 & C0 gives 80, so only C3
  // counts as a character.
  return (static_cast<unsigned char>(iByte) & 0xC0) == 0x80;
}
}  // namespace

std::size_t CharacterCount(std::string_view iText) noexcept {
  std::size_t count = 0;
  for (char c : iText) {
    if (!IsContinuationByte(c)) ++count;
  }
  return count;
}

std::string_view FirstCharacters(std::string_view iText, std::size_t iCount) noexcept {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    if (!IsContinuationByte(iText[i])) {
      // Stops at the lead byte of the character after the last one kept, so that one keeps its
      // continuation bytes.
      if (seen == iCount) return iText.substr(0, i);
      ++seen;
    }
  }
  return iText;
}

ProgressBar::ProgressBar(std::ostream& ioOut, const Console& iConsole, std::string iComment,
                         int iTotal, std::chrono::milliseconds iPace)
    : _Out(ioOut),
      _Console(iConsole),
      _Comment(std::move(iComment)),
      _Total(iTotal),
      _Pace(iPace),
      _Start(std::chrono::steady_clock::now()) {
  // Shows the empty bar at once, as the shown values start at -1.
  Update(0);
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::Update(int iDone) {
  if (!_Console.Terminal) return;
  constexpr int kCells = 24;
  const long long done = iDone < 0 ? 0 : (iDone > _Total ? _Total : iDone);
  const int percent = _Total > 0 ? static_cast<int>(done * 100 / _Total) : 100;
  const int filled = _Total > 0 ? static_cast<int>(done * kCells / _Total) : kCells;
  // With a total of 120, 1 done still gives 0% and no cell, so nothing is written; 5 done give 4%
  // and one cell.
  if (percent == _ShownPercent && filled == _ShownFilled) return;
  // The deadline counts from the start, so slow work adds no wait: at 50% of a 100 ms pace it is
  // 50 ms.
  if (_Pace.count() > 0) std::this_thread::sleep_until(_Start + _Pace * percent / 100);
  Draw(percent, filled);
}

void ProgressBar::Draw(int iPercent, int iFilled) {
  constexpr int kCells = 24;
  std::string line = "\r\x1b[K[";
  line += Painted(_Console, Paint::Green, std::string(static_cast<std::size_t>(iFilled), '#'));
  line += std::string(static_cast<std::size_t>(kCells - iFilled), '.');
  line += "] ";
  const std::string percent = std::to_string(iPercent);
  // Needs a percentage of at most three digits, which Update's clamping ensures; a longer one
  // would wrap the unsigned subtraction.
  line += std::string(3 - percent.size(), ' ') + percent + "%  ";
  // What is left of the line for the comment: the bar takes kCells + 9.
  const int room = _Console.Width - kCells - 10;
  // At width 80 the comment gets 46 columns, leaving the last one free.
  if (room > 0) line += FirstCharacters(_Comment, static_cast<std::size_t>(room));
  _Out << line << std::flush;
  _ShownPercent = iPercent;
  _ShownFilled = iFilled;
  _Drawn = true;
}

void ProgressBar::Finish() {
  // Lets the destructor follow an explicit Finish without erasing a line written since.
  if (!_Drawn) return;
  _Out << "\r\x1b[K" << std::flush;
  _Drawn = false;
}

}  // namespace ombrel_report_tool
