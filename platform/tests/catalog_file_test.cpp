// The catalog file reader: what it accepts, the place and wording of every
// error it reports, how it goes on after an error, and what it refuses to
// open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZORCatalogFile.h"

namespace {

// Joins the printed form of each diagnostic, one per line in list order, so that a single string
// comparison checks the number of errors, their order, their places and their wording together. An
// empty list gives an empty string.
std::string Errors(const std::vector<ZORCatalogDiagnostic>& iErrors) {
  std::string all;
  for (const ZORCatalogDiagnostic& error : iErrors) all += error.ToString() + "\n";
  return all;
}

// The key is a borrowed pointer, so whatever it points to must outlive the table that holds the
// entry. The text is an owned string.
struct Entry {
  const char* key;
  std::string text;
};

// An input that must parse without error, with the entries expected from it in the order in which
// they stand in the file.
struct GoodCase {
  const char* name;
  std::string input;
  std::vector<Entry> entries;
};

TEST(CatalogParse, AcceptsTheFormat) {
  // A named string because the table below keeps a pointer into it through c_str(); a temporary
  // there would be gone before the loop reads the key. 256 is the longest key accepted; the table
  // of errors further down has the case of 257.
  const std::string key256(256, 'k');
  const GoodCase cases[] = {
      {"empty file", "", {}},
      {"byte order mark only", "\xEF\xBB\xBF", {}},
      {"blanks and comments only", "  \t\n// one\r\n\n   // two", {}},
      {"one entry", "A = \"alpha\";", {{"A", "alpha"}}},
      {"no blanks at all", "A=\"x\";B=\"y\";", {{"A", "x"}, {"B", "y"}}},
      {"byte order mark then entry",
       "\xEF\xBB\xBF"
       "A = \"x\";\n",
       {{"A", "x"}}},
      {"adjacent texts joined across lines and comments",
       "Some.Key = \"adjacent texts \"\n  // between\n           \"are joined\";",
       {{"Some.Key", "adjacent texts are joined"}}},
      {"blanks inside quotes kept", "K = \"  two  \";", {{"K", "  two  "}}},
      {"empty text", "K = \"\";", {{"K", ""}}},
      {"comments and blanks between every token",
       "K // c\n = // c\n \"a\" // c\n \"b\" // c\n ; // c",
       {{"K", "ab"}}},
      {"CRLF line ends", "A = \"x\";\r\nB = \"y\";\r\n", {{"A", "x"}, {"B", "y"}}},
      {"simple escapes", R"(E = "q\" b\\ n\n t\t r\r";)", {{"E", "q\" b\\ n\n t\t r\r"}}},
      {"unicode escapes",
       R"(U = "\u00e9\u20AC\u0041\uFFFD";)",
       {{"U",
         "\xC3\xA9\xE2\x82\xAC"
         "A\xEF\xBF\xBD"}}},
      {"escape of a control character", R"(U = "\u0001";)", {{"U", "\x01"}}},
      {"raw UTF-8 of every length",
       "U = \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\";",
       {{"U", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}}},
      {"UTF-8 in comments", "// caf\xC3\xA9 \xF0\x9F\x98\x80\nA = \"x\";", {{"A", "x"}}},
      {"a slash pair inside quotes is text", "A = \"http://x\"; // y", {{"A", "http://x"}}},
      {"key characters", "a.B_9.z = \"x\";\n. = \"dot\";", {{"a.B_9.z", "x"}, {".", "dot"}}},
      {"key of 256 characters", key256 + " = \"long\";", {{key256.c_str(), "long"}}},
      {"same text under two keys", "A = \"x\";\nB = \"x\";", {{"A", "x"}, {"B", "x"}}},
      {"keys differing in case", "a = \"1\";\nA = \"2\";", {{"a", "1"}, {"A", "2"}}},
  };
  // Each case gets fresh vectors, so nothing left by one input can hide or cause a failure in the
  // next. When Parse fails, its diagnostics are printed with the name of the case.
  for (const GoodCase& c : cases) {
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    EXPECT_TRUE(ZORCatalogFile::Parse(c.input, "t.catalog", entries, errors)) << c.name << "\n"
                                                                              << Errors(errors);
    // Fatal on purpose: the loop below indexes the expected entries by the number of parsed ones,
    // and would run past their end if Parse returned too many.
    ASSERT_EQ(entries.size(), c.entries.size()) << c.name;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Key, c.entries[i].key) << c.name;
      EXPECT_EQ(entries[i].Text, c.entries[i].text) << c.name;
    }
  }
}

// Checks positions where bytes and characters differ. The byte order mark takes no column, so A is
// at 1. The nine characters up to B put it at column 10, and the ten characters of B's entry put C
// at 20, although its two accented letters take two bytes each. The CRLF and the comment line make
// D's line the third, where a tab and a blank, one column each, put D at 3.
TEST(CatalogParse, EntriesKnowWhereTheirKeyStarts) {
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  // The byte order mark is a literal of its own because a hexadecimal escape takes in as many hex
  // digits as follow it: written together, the A would become part of the last escape.
  ASSERT_TRUE(ZORCatalogFile::Parse(
      "\xEF\xBB\xBF"
      "A = \"x\"; B = \"\xC3\xA9\xC3\xA9\"; C = \"z\";\r\n// c\n\t D = \"w\";",
      "t", entries, errors));
  // Must stop the test on a mismatch, since the table of expected positions has just four rows and
  // is indexed by the entry number.
  ASSERT_EQ(entries.size(), 4u);
  const int expected[][2] = {{1, 1}, {1, 10}, {1, 20}, {3, 3}};  // columns count characters
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Line, expected[i][0]) << entries[i].Key;
    EXPECT_EQ(entries[i].Column, expected[i][1]) << entries[i].Key;
  }
}

// An input that must give exactly one error. The input is a std::string so that it can hold NUL
// bytes; the expected error is written without the line break that Errors adds after each
// diagnostic.
struct BadCase {
  const char* name;
  std::string input;
  const char* error;  // the one error, as printed
};

// The expected places follow a pattern. A bad character or escape is reported where it starts: in
// the case that mixes an accented letter, a euro sign and \q, the quote is column 5, the two
// characters are 6 and 7, and the backslash is 8, though it is the eleventh byte. An unterminated
// text is reported at its opening quote, and a missing token where something else, or the end of
// the file, is found instead: after the seven characters of A = "x" that is column 8.
TEST(CatalogParse, ReportsEachErrorWithItsPlace) {
  using namespace std::string_literals;
  // Inputs with a NUL byte need the s suffix, which keeps the full length of the literal. Without
  // it the string would end at the NUL, and the case that starts with one would become an empty
  // file, which Parse accepts.
  const BadCase cases[] = {
      {"missing '='", "A \"x\";", "t.catalog:1:3: expected '=' after the key 'A', found '\"'"},
      {"character that ends a key early", "A-B = \"x\";",
       "t.catalog:1:2: expected '=' after the key 'A', found '-'"},
      {"missing text", "A = ;",
       "t.catalog:1:5: expected a quoted text after '=' of the key 'A', found ';'"},
      {"missing ';' at the end of the file", "A = \"x\"",
       "t.catalog:1:8: expected ';' after the text of the key 'A', found the end of the file"},
      {"missing ';' before the next entry", "A = \"x\"\nB = \"y\";",
       "t.catalog:2:1: expected ';' after the text of the key 'A', found 'B'"},
      {"text where a key should be", "A = \"x\";\n\"y\";",
       "t.catalog:2:1: expected a key, found '\"'"},
      {"stray character after an entry", "A = \"x\"; @",
       "t.catalog:1:10: expected a key, found '@'"},
      {"single slash", "/ not a comment\n", "t.catalog:1:1: expected a key, found '/'"},
      {"non-ASCII key", "\xC3\xA9 = \"x\";", "t.catalog:1:1: expected a key, found U+00E9"},
      {"NUL byte outside quotes", "\0A = \"x\";"s, "t.catalog:1:1: expected a key, found U+0000"},
      {"byte order mark in the middle",
       "A = \"x\";\n\xEF\xBB\xBF"
       "B = \"y\";",
       "t.catalog:2:1: expected a key, found U+FEFF"},
      {"key of 257 characters", std::string(257, 'k') + " = \"x\";",
       "t.catalog:1:1: key of 257 characters; at most 256 are allowed"},
      {"duplicate key", "A = \"x\";\nB = \"y\";\n  A = \"z\";",
       "t.catalog:3:3: duplicate key 'A' (first at line 1, column 1)"},
      {"unterminated text at the end of the file", "A = \"abc",
       "t.catalog:1:5: unterminated text: the file ends before its closing '\"'"},
      {"line break inside quotes", "A = \"abc\n\";",
       "t.catalog:1:5: unterminated text: a text must end on the line where it starts (write a "
       "line break as \\n)"},
      {"CRLF inside quotes", "A = \"abc\r\n\";",
       "t.catalog:1:5: unterminated text: a text must end on the line where it starts (write a "
       "line break as \\n)"},
      {"backslash at the end of the file", "A = \"abc\\",
       "t.catalog:1:5: unterminated text: the file ends before its closing '\"'"},
      {"backslash at the end of a line", "A = \"abc\\\n\";",
       "t.catalog:1:5: unterminated text: a text must end on the line where it starts (write a "
       "line break as \\n)"},
      {"raw tab inside quotes", "A = \"a\tb\";",
       "t.catalog:1:7: raw tab inside a text; write it as \\t"},
      {"raw carriage return inside quotes", "A = \"a\rb\";",
       "t.catalog:1:7: raw carriage return inside a text; write it as \\r"},
      {"control character inside quotes", "A = \"a\x01\";",
       "t.catalog:1:7: control character U+0001 inside a text"},
      {"NUL byte inside quotes", "A = \"a\0b\";"s,
       "t.catalog:1:7: control character U+0000 inside a text"},
      {"DEL inside quotes", "A = \"\x7F\";",
       "t.catalog:1:6: control character U+007F inside a text"},
      {"C1 control inside quotes", "A = \"\xC2\x85\";",
       "t.catalog:1:6: control character U+0085 inside a text"},
      {"unknown escape", "A = \"\\q\";",
       "t.catalog:1:6: unknown escape '\\q'; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX"},
      {"escaped single quote", "A = \"\\'\";",
       "t.catalog:1:6: unknown escape '\\''; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX"},
      {"escape of a non-ASCII character", "A = \"\\\xC3\xA9\";",
       "t.catalog:1:6: unknown escape '\\' followed by U+00E9; the escapes are \\\" \\\\ \\n \\t "
       "\\r and \\uXXXX"},
      {"\\u with three digits", "A = \"\\u12\";",
       "t.catalog:1:6: \\u must be followed by four hexadecimal digits"},
      {"\\u with a non-hex digit", "A = \"\\u12G4\";",
       "t.catalog:1:6: \\u must be followed by four hexadecimal digits"},
      {"\\u at the end of the file", "A = \"\\u",
       "t.catalog:1:6: \\u must be followed by four hexadecimal digits"},
      {"\\u0000", "A = \"\\u0000\";", "t.catalog:1:6: \\u0000 is not allowed in a text"},
      {"lone high surrogate", "A = \"\\uD800\";",
       "t.catalog:1:6: \\uD800 is half of a surrogate pair, not a character"},
      {"lone low surrogate", "A = \"x\\udfff\";",
       "t.catalog:1:7: \\uDFFF is half of a surrogate pair, not a character"},
      {"surrogate pair written as two escapes", "A = \"\\uD83D\\uDE00\";",
       "t.catalog:1:6: \\uD83D is half of a surrogate pair, not a character"},
      {"columns count characters, not bytes", "A = \"\xC3\xA9\xE2\x82\xAC\\q\";",
       "t.catalog:1:8: unknown escape '\\q'; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX"},
      {"byte order mark takes no column",
       "\xEF\xBB\xBF"
       "A \"x\";",
       "t.catalog:1:3: expected '=' after the key 'A', found '\"'"},
      {"CRLF counts lines", "A = \"x\";\r\n\r\nB \"y\";",
       "t.catalog:3:3: expected '=' after the key 'B', found '\"'"},
      {"carriage return alone", "A = \"x\";\rB = \"y\";",
       "t.catalog:1:9: carriage return without a line feed"},
      {"carriage return alone in a comment", "// header\rA = \"x\";\rB = \"y\";\r",
       "t.catalog:1:10: carriage return without a line feed"},
      {"carriage return alone after a comment on an entry's line", "A = \"x\"; // c\rB = \"y\";\n",
       "t.catalog:1:14: carriage return without a line feed"},
      {"truncated UTF-8 inside quotes", "A = \"\xC3\";", "t.catalog:1:6: invalid UTF-8 sequence"},
      {"overlong UTF-8", "A = \"\xC0\xAF\";", "t.catalog:1:6: invalid UTF-8 sequence"},
      {"overlong three-byte UTF-8", "A = \"\xE0\x80\xAF\";",
       "t.catalog:1:6: invalid UTF-8 sequence"},
      {"UTF-8 of a surrogate", "A = \"\xED\xA0\x80\";", "t.catalog:1:6: invalid UTF-8 sequence"},
      {"beyond U+10FFFF", "A = \"\xF4\x90\x80\x80\";", "t.catalog:1:6: invalid UTF-8 sequence"},
      {"continuation byte alone", "A = \"x\x80\";", "t.catalog:1:7: invalid UTF-8 sequence"},
      {"invalid UTF-8 in a comment", "A = \"x\"; // caf\xE9\n",
       "t.catalog:1:16: invalid UTF-8 sequence"},
      {"invalid UTF-8 in a comment at the end of the file", "// \xFF",
       "t.catalog:1:4: invalid UTF-8 sequence"},
      {"invalid UTF-8 where a key should be", "\xFF = \"x\";",
       "t.catalog:1:1: invalid UTF-8 sequence"},
      {"invalid UTF-8 after an escape", "A = \"\\\xFF\";", "t.catalog:1:7: invalid UTF-8 sequence"},
      {"invalid UTF-8 where ';' should be", "A = \"x\" \xFE",
       "t.catalog:1:9: invalid UTF-8 sequence"},
  };
  for (const BadCase& c : cases) {
    // The placeholder entry shows that Parse clears the list itself on failure; with an empty
    // vector, a Parse that left it untouched would pass too. Failure also drops the good entries:
    // the duplicate key case has a valid A and B before its error, yet nothing may come back.
    std::vector<ZORCatalogEntry> entries(1);  // must come back empty
    std::vector<ZORCatalogDiagnostic> errors;
    EXPECT_FALSE(ZORCatalogFile::Parse(c.input, "t.catalog", entries, errors)) << c.name;
    EXPECT_TRUE(entries.empty()) << c.name;
    // Comparing the whole output also rules out follow-up errors. Some inputs hold several stray
    // carriage returns, for instance, and still must give one diagnostic.
    EXPECT_EQ(Errors(errors), std::string(c.error) + "\n") << c.name;
  }
}

// Two properties of recovery: one mistake must not set off a chain of errors, and a file full of
// mistakes must give a bounded list.
TEST(CatalogParse, GoesOnAfterAnErrorAndStopsAtTheLimit) {
  // One error per broken entry: the lines that continue it are skipped.
  const std::string input =
      "A = \"\\q\"\n"
      "    \"continued\"\n"
      "    ;\n"
      "B = \"fine\";\n"
      "C = \"x\"\n"
      "D @ \"y\";\n"
      "// comment\n"
      "A = \"again\";\n";
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  EXPECT_FALSE(ZORCatalogFile::Parse(input, "f", entries, errors));
  EXPECT_EQ(Errors(errors),
            "f:1:6: unknown escape '\\q'; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX\n"
            "f:6:1: expected ';' after the text of the key 'C', found 'D'\n"
            "f:6:3: expected '=' after the key 'D', found '@'\n");

  std::string many;
  // Each line, such as K0; holds one error, a missing '=', so the number of an error in the list
  // is also the number of its line.
  for (int i = 0; i < ZORCatalogFile::kMaxErrors + 50; ++i) many += "K" + std::to_string(i) + ";\n";
  EXPECT_FALSE(ZORCatalogFile::Parse(many, "f", entries, errors));
  ASSERT_EQ(errors.size(), static_cast<std::size_t>(ZORCatalogFile::kMaxErrors));
  // The errors kept must be the first ones in the file. The vectors still hold the three errors of
  // the parse above, so this check and the one on the size also show that Parse starts a new list:
  // leftovers would make the list too long or end it on an earlier line.
  EXPECT_EQ(errors.back().Line, ZORCatalogFile::kMaxErrors);
}

TEST(CatalogParse, HoldsUnderSize) {
  // Long lines, long texts and many adjacent texts; what counts here is that
  // they load whole and right (their time is measured by the benchmarks).
  const std::string longText(10u << 20, 'x');
  std::string input = "Long = \"" + longText + "\";\n";
  input += "Many =";
  for (int i = 0; i < 100000; ++i) input += " \"y\"";
  input += ";\n";
  int lastColumn = 1;
  // Adds up the lengths of the entries before the last one, starting from column 1, to get the
  // column where the last key starts. K0="v"; has 7 characters, so K1 starts at column 8; over the
  // whole line the sum reaches 1,088,880. The last entry is left out because its own length comes
  // after its key.
  for (int i = 0; i < 100000; ++i) {
    const std::string entry = "K" + std::to_string(i) + "=\"v\";";
    if (i + 1 < 100000) lastColumn += static_cast<int>(entry.size());
    input += entry;
  }
  // The error comes after everything large, so its place is right only if lines and columns were
  // counted correctly up to there. The backslash is the ninth character of its line.
  input += "\nLast = \"\\q\";";
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  EXPECT_FALSE(ZORCatalogFile::Parse(input, "big", entries, errors));
  EXPECT_EQ(Errors(errors),
            "big:4:9: unknown escape '\\q'; the escapes are \\\" \\\\ \\n \\t \\r and \\uXXXX\n");

  // Cuts off the broken last line together with the line break before it, which leaves the three
  // large lines as they were. The same input must now load.
  input.resize(input.rfind('\n'));
  ASSERT_TRUE(ZORCatalogFile::Parse(input, "big", entries, errors)) << Errors(errors);
  // The long entry, the joined entry and the 100,000 short ones. The vectors are reused after a
  // failed parse, so leftovers would show here as well.
  ASSERT_EQ(entries.size(), 100002u);
  EXPECT_EQ(entries[0].Text, longText);
  EXPECT_EQ(entries[1].Text, std::string(100000, 'y'));
  EXPECT_EQ(entries.back().Key, "K99999");
  EXPECT_EQ(entries.back().Line, 3);
  EXPECT_EQ(entries.back().Column, lastColumn);
}

// Quote writes what Parse reads back, for every text a catalog can hold.
TEST(CatalogQuote, ParseReadsBackWhatQuoteWrites) {
  const struct {
    std::string text;
    const char* quoted;
  } cases[] = {
      {"", R"("")"},
      {" leading and trailing ", R"(" leading and trailing ")"},
      {"say \"hi\" \\ back", R"("say \"hi\" \\ back")"},
      {"line\nbreak\ttab\rreturn", R"("line\nbreak\ttab\rreturn")"},
      {"bell\x07 del\x7f", R"("bell\u0007 del\u007F")"},
      {"c1 \xc2\x85 and \xc2\x9f", R"("c1 \u0085 and \u009F")"},
      {"not c1: \xc3\xa9 \xe2\x80\xa6", "\"not c1: \xc3\xa9 \xe2\x80\xa6\""},
      // The spaces that cannot be seen, as their escapes.
      {"faces\xc2\xa0: triez\xe2\x80\xaf; a\xe2\x80\x8b", R"("faces\u00A0: triez\u202F; a\u200B")"},
  };
  // Each text is checked in both directions: the exact quoted form first, then the text that Parse
  // gets back from it. The second check alone would accept any spelling that Parse understands,
  // such as an invisible space written raw.
  for (const auto& c : cases) {
    const std::string quoted = ZORCatalogFile::Quote(c.text);
    EXPECT_EQ(quoted, c.quoted) << c.text;
    std::vector<ZORCatalogEntry> entries;
    std::vector<ZORCatalogDiagnostic> errors;
    // Quote returns the text with its quotation marks, so a key, '=' and ';' around it make a
    // complete catalog. The message tests for an empty list first, because front() on an empty
    // vector is undefined.
    ASSERT_TRUE(ZORCatalogFile::Parse("K = " + quoted + ";", "q.catalog", entries, errors))
        << quoted << (errors.empty() ? "" : ": " + errors.front().ToString());
    ASSERT_EQ(entries.size(), 1u) << quoted;
    EXPECT_EQ(entries[0].Text, c.text) << quoted;
  }
  // No catalog text holds a NUL: its escape is one that Parse refuses.
  EXPECT_EQ(ZORCatalogFile::Quote(std::string("a\0b", 3)), R"("a\u0000b")");
}

// The accepted names consist of ASCII letters, digits and underscores, with at least one
// character. Dots and slashes are refused even alone, so an accepted name cannot lead to another
// folder.
TEST(CatalogName, OnlyPlainNamesAreValid) {
  using namespace std::string_literals;
  // The name is a std::string so that the case with a NUL byte reaches the check at its full
  // length of three. Cut at the NUL it would be "a", which is valid.
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"OmbrelReport_msg", true},
      {"a", true},
      {"A_9", true},
      {"_", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/abs", false},
      {"a.b", false},
      {"a b", false},
      {"a-b", false},
      {"a\0b"s, false},
      {"\xC3\xA9", false},
      {"a\\b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZORCatalogFile::IsValidCatalogName(c.name), c.valid) << c.name;
  }
}

// A folder of its own for the files that the file system can produce.
class CatalogRead : public testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // six X characters in place.
    char pattern[] = "/tmp/zor_catalog_read_XXXXXX";
    // A fatal failure in SetUp keeps googletest from running the test body, so no test writes
    // files without a folder of its own.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _Dir = pattern;
  }
  void TearDown() override {
    // The overloads that take an error code report file system errors through it instead of
    // throwing. That matters here because the file whose permissions are restored exists in just
    // one of the tests, so the call fails in the other.
    std::error_code ignored;
    std::filesystem::permissions(_Dir + "/unreadable.catalog", std::filesystem::perms::owner_all,
                                 ignored);
    std::filesystem::remove_all(_Dir, ignored);
  }
  // Returns the full path, which the tests pass to Read and expect again at the start of each
  // diagnostic.
  std::string Write(const std::string& iName, const std::string& iContent) {
    const std::string path = _Dir + "/" + iName;
    // The stream is a temporary, destroyed at the end of this statement, so the content is flushed
    // and the file closed before the path is returned and read. Binary mode keeps bytes such as
    // CRLF as given.
    std::ofstream(path, std::ios::binary) << iContent;
    return path;
  }
  // The path of the folder without a slash at its end; whoever builds a file name from it adds
  // one.
  std::string _Dir;
};

TEST_F(CatalogRead, ReadsARegularFile) {
  const std::string path = Write("good.catalog",
                                 "\xEF\xBB\xBF"
                                 "A = \"x\";\r\nB = \"y\";");
  std::vector<ZORCatalogEntry> entries;
  std::vector<ZORCatalogDiagnostic> errors;
  // The content starts with a byte order mark and uses a CRLF, so this also shows that Read hands
  // the bytes of the file to the same rules that Parse is tested for.
  ASSERT_TRUE(ZORCatalogFile::Read(path, entries, errors)) << Errors(errors);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Key, "B");

  const std::string bad = Write("bad.catalog", "A = \"x\";\nA = \"y\";");
  // The entries of the good file are still in the vector, so finding it empty afterwards proves
  // that a failed Read discards what the caller passed in.
  EXPECT_FALSE(ZORCatalogFile::Read(bad, entries, errors));
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(Errors(errors), bad + ":2:1: duplicate key 'A' (first at line 1, column 1)\n");
}

TEST_F(CatalogRead, RefusesWhatIsNotAReadableRegularFile) {
  ASSERT_EQ(::mkdir((_Dir + "/folder.catalog").c_str(), 0755), 0);
  // The two links point at each other, so following either of them never reaches a file and
  // opening fails with ELOOP. The first can be made before the second exists, since symlink does
  // not require its target to exist.
  ASSERT_EQ(::symlink((_Dir + "/loop2.catalog").c_str(), (_Dir + "/loop1.catalog").c_str()), 0);
  ASSERT_EQ(::symlink((_Dir + "/loop1.catalog").c_str(), (_Dir + "/loop2.catalog").c_str()), 0);
  // An ordinary blocking open of a FIFO for reading waits until some process opens it for writing.
  // No process does so here, so such an open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((_Dir + "/fifo.catalog").c_str(), 0644), 0);  // must not wait for a writer
  Write("unreadable.catalog", "A = \"x\";");
  ASSERT_EQ(::chmod((_Dir + "/unreadable.catalog").c_str(), 0), 0);

  // The part after "cannot open the file: " is the system's own wording for the error number, here
  // ENOENT, ELOOP and EACCES, so these strings depend on the C library the test runs with.
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"missing.catalog", "cannot open the file: No such file or directory"},
      {"folder.catalog", "not a regular file"},
      {"loop1.catalog", "cannot open the file: Too many levels of symbolic links"},
      {"fifo.catalog", "not a regular file"},
      {"unreadable.catalog", "cannot open the file: Permission denied"},
  };
  for (const auto& c : cases) {
    // The mode 0 set above does not stop the superuser from reading, so Read would succeed and the
    // case would fail for no reason. The name is made a std::string because == on two C strings
    // compares addresses.
    if (std::string(c.file) == "unreadable.catalog" && ::geteuid() == 0)
      continue;  // root reads all
    const std::string path = _Dir + "/" + c.file;
    std::vector<ZORCatalogEntry> entries(1);
    std::vector<ZORCatalogDiagnostic> errors;
    EXPECT_FALSE(ZORCatalogFile::Read(path, entries, errors)) << c.file;
    EXPECT_TRUE(entries.empty()) << c.file;
    // An error about the file as a whole has no line or column: the message follows the path
    // directly, unlike the path:2:1: form of a parse error.
    EXPECT_EQ(Errors(errors), path + ": " + c.message + "\n") << c.file;
  }
}

}  // namespace
