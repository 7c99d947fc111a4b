/*
 * Checks numbers while the option library parses, rewords the errors it throws and wraps its help
 * text. DecimalNumber's messages start with "must be", and UsageMessage puts the option's name in
 * front, so the two have to be worded together. UsageMessage also searches the library's English
 * messages for fixed words, so a change of that wording changes which branch answers.
 */
#include "OptionRules.h"

#include <sstream>

#include "Console.h"

namespace ombrel_report_tool {

CLI::Validator DecimalNumber(std::uint64_t iLeast, std::uint64_t iMost) {
  const std::string range =
      "a whole number from " + std::to_string(iLeast) + " to " + std::to_string(iMost);
  // The lambda holds its own copies of the limits and the range text, because the validator
  // outlives this call. An empty string returned means that the value is accepted.
  return CLI::Validator(
      [iLeast, iMost, range](std::string& ioValue) -> std::string {
        const std::string wrong = "must be " + range + ", not '" + ioValue + "'";
        if (ioValue.empty()) return wrong;
        std::uint64_t value = 0;
        for (char c : ioValue) {
          if (c < '0' || c > '9') return wrong;
          const auto digit = static_cast<std::uint64_t>(c - '0');
          // Tests before multiplying, since unsigned overflow would wrap silently into a value
          // that might pass the range check. With 1844674407370955161 read so far, a next digit 5
          // still fits and a 6 is refused.
          if (value > (UINT64_MAX - digit) / 10) return wrong;
          value = value * 10 + digit;
        }
        if (value < iLeast || value > iMost) return wrong;
        ioValue = std::to_string(value);
        return std::string();
      },
      "");
}

namespace {

bool StartsWith(const std::string& iText, const char* iStart) {
  return iText.rfind(iStart, 0) == 0;
}

// "--lang: 1 required TEXT:LANG missing" gives "--lang".
std::string NameOf(const std::string& iMessage) {
  const std::size_t colon = iMessage.find(": ");
  return colon == std::string::npos ? std::string() : iMessage.substr(0, colon);
}

}  // namespace

std::string UsageMessage(const CLI::ParseError& iError) {
  const std::string message = iError.what();
  if (dynamic_cast<const CLI::ValidationError*>(&iError) != nullptr) {
    // Our validators say what is wrong after the name: "--elements: must be ...".
    const std::string name = NameOf(message);
    // The 2 skips the ": " that NameOf stopped at, so "--elements: must be ..." becomes
    // "--elements must be ...".
    return name.empty() ? message : name + ' ' + message.substr(name.size() + 2);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&iError) != nullptr) {
    const std::string name = NameOf(message);
    if (message.find("missing") != std::string::npos) return name + " needs a value";
    return name + " is given more than once";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&iError) != nullptr) {
    const std::size_t colon = message.find(": ");
    const std::string extras = colon == std::string::npos ? message : message.substr(colon + 2);
    return "unexpected " +
           std::string(extras.find(' ') == std::string::npos ? "argument " : "arguments ") + extras;
  }
  if (dynamic_cast<const CLI::RequiredError*>(&iError) != nullptr) {
    // Has to precede the " is required" test: "A subcommand is required" matches both and would
    // otherwise come out as "A subcommand is missing".
    if (StartsWith(message, "A subcommand") || message.find("subcommand") != std::string::npos) {
      return "a command is missing";
    }
    const std::size_t is = message.find(" is required");
    if (is != std::string::npos) return message.substr(0, is) + " is missing";
    return message;
  }
  if (dynamic_cast<const CLI::ConversionError*>(&iError) != nullptr) {
    return "a value cannot be read: " + message;
  }
  return message;
}

std::string WrappedHelp(const std::string& iHelp, int iWidth) {
  // The floor of 20 also catches a negative width, which would turn into a huge unsigned number.
  const std::size_t width = iWidth < 20 ? 20 : static_cast<std::size_t>(iWidth);
  std::istringstream in(iHelp);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (CharacterCount(line) <= width) {
      out += line + '\n';
      continue;
    }
    // Continuation lines start under the description: after the first run
    // of two blanks that follows the option's name, else under the line's
    // own indent.
    std::size_t indent = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", indent);
    if (gap != std::string::npos) {
      const std::size_t description = line.find_first_not_of(' ', gap);
      // A description that starts in the right half would leave too narrow a column. At width 80,
      // one starting at column 30 sets the indent to 30, while one at 45 leaves the line's own
      // indent.
      if (description != std::string::npos && description < width / 2) indent = description;
    }
    // The first piece still carries its own leading blanks, so its prefix is empty; later pieces
    // lose theirs and get the indent through the prefix.
    std::string rest = line;
    std::string prefix;
    while (CharacterCount(prefix + rest) > width) {
      // The last blank that leaves the line within the width, past the indent.
      const std::string_view fits = FirstCharacters(rest, width - CharacterCount(prefix));
      std::size_t cut = fits.rfind(' ');
      // In the first piece a blank inside the indent is no place to cut: it would put out an empty
      // line and gain nothing.
      const std::size_t least = prefix.empty() ? indent : 0;
      if (cut == std::string::npos || cut <= least) {
        // The long word stays whole and passes the width; the cut moves to the next blank after
        // it. Without one the loop ends and the rest is written as it is.
        cut = rest.find(' ', fits.size());  // a word longer than the line
        if (cut == std::string::npos) break;
      }
      std::size_t end = cut;
      while (end > 0 && rest[end - 1] == ' ') --end;
      out += prefix + rest.substr(0, end) + '\n';
      const std::size_t next = rest.find_first_not_of(' ', cut);
      rest = next == std::string::npos ? std::string() : rest.substr(next);
      prefix = std::string(indent, ' ');
    }
    if (!rest.empty()) out += prefix + rest + '\n';
  }
  return out;
}

}  // namespace ombrel_report_tool
