/*
 * Table tests for the text helpers: SplitDelimited's quoting, trimming and empty-item rules,
 * ParseBoolText's strict word match, and the character and case helpers. ReadRegistryString is
 * also checked on keys that do not exist. SplitCase defaults match the common call, so most rows
 * give only a name, the text and the expected items.
 */
#include "support/text_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvoll {
namespace {

using Items = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string text;
  Items expected;
  bool keep_empty = false;
  bool honour_quotes = true;
  bool trim = true;
  std::string delimiter = ";";
};

TEST(SplitDelimitedTest, FollowsTheQuotingRules) {
  // Quotes open only at the very start of an item, so a blank before the quote leaves it literal,
  // and the delimiter inside still splits. A doubled quote collapses to one anywhere, even when
  // quotes are not honoured. A quote not followed by the delimiter stays literal and quoting goes
  // on, and an unclosed quote discards its item and all that follows. That is why "\"a\"b;c"
  // yields nothing. Only a one-character delimiter splits; an empty or longer one yields no items
  // at all.
  const SplitCase cases[] = {
      {"delimiter alone", ";", {}},
      {"delimiter alone, keep empty", ";", {}, true},
      {"empty text", "", {}},
      {"empty text, keep empty", "", {}, true},
      {"blanks around items", "  a ; b\t", {"a", "b"}},
      {"control characters trimmed", "\n\ta\r;\x01" "b", {"a", "b"}},
      {"no trim keeps blanks", " a ; b ", {" a ", " b "}, false, true, false},
      {"blanks inside quotes trimmed", "\" a \";b", {"a", "b"}},
      {"empty items dropped", "a;;b;", {"a", "b"}},
      {"empty items kept", "a;;b;", {"a", "", "b", ""}, true},
      {"quoted delimiter", "\"x;y\";z", {"x;y", "z"}},
      {"doubled quote inside quotes", "\"a\"\"b\";c", {"a\"b", "c"}},
      {"doubled quote outside quotes", "a\"\"b;c", {"a\"b", "c"}},
      {"doubled quote, quotes not honoured", "\"a\"\"b\";c", {"\"a\"b\"", "c"}, false, false},
      {"run of three quotes", "a\"\"\"b", {"a\"b"}},
      {"blank before opening quote", " \"a;b\"", {"\"a", "b\""}},
      {"closing quote not before delimiter", "\"a\"b;c\";d", {"a\"b;c", "d"}},
      {"unclosed quote loses the rest", "a;\"b;c", {"a"}},
      {"unclosed quote with no delimiter after it", "\"a\"b;c", {}},
      {"quoted empty item dropped", "a;\"\";b", {"a", "b"}},
      {"quoted empty item kept", "a;\"\";b", {"a", "", "b"}, true},
      {"quoted empty item after an appended quote", "x\";\"\";b", {"x\""}, true},
      {"other one-character delimiter", "a,b;c", {"a", "b;c"}, false, true, true, ","},
      {"empty delimiter matches nothing", "a;b", {}, true, true, true, ""},
      {"longer delimiter matches nothing", "a;;b", {}, true, true, true, ";;"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with a stale item, so each row also checks that SplitDelimited clears the list before
    // filling it.
    Items items = {"left over"};
    SplitDelimited(items, c.text, c.delimiter, c.keep_empty, c.honour_quotes, c.trim);
    EXPECT_EQ(items, c.expected);
  }
}

// Only "true" or "false", in any letter case, is recognised; "1", "yes", empty text or a word with
// a blank all return the default unchanged.
TEST(ParseBoolTextTest, AcceptsOnlyTheTwoWords) {
  const struct {
    const char* text;
    bool default_value;
    bool expected;
  } cases[] = {
      {"true", false, true},  {"TRUE", false, true},  {"TrUe", false, true},
      {"false", true, false}, {"FALSE", true, false}, {"fAlSe", true, false},
      {"1", false, false},    {"yes", true, true},    {"", true, true},
      {"", false, false},     {" true", false, false}, {"false ", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" default " + (c.default_value ? "true" : "false"));
    EXPECT_EQ(ParseBoolText(c.text, c.default_value), c.expected);
  }
}

TEST(ReplaceCharTest, ReplacesEveryOccurrence) {
  const std::string text = "a/b/c";
  EXPECT_EQ(ReplaceChar(text, '/', '-'), "a-b-c");
  // ReplaceChar returns a new string and leaves its argument as it was.
  EXPECT_EQ(text, "a/b/c");
  EXPECT_EQ(ReplaceChar("abc", ':', '-'), "abc");
  EXPECT_EQ(ReplaceChar("\\\\\\", '\\', '-'), "---");
  EXPECT_EQ(ReplaceChar("", '/', '-'), "");
}

TEST(UpperAsciiTest, ChangesOnlyAsciiLetters) {
  // The two UTF-8 bytes of the umlaut pass through unchanged, so multibyte text is never altered
  // by the upper-casing.
  EXPECT_EQ(UpperAscii("abz AZ 09 \xC3\xA4_"), "ABZ AZ 09 \xC3\xA4_");
}

TEST(ReadRegistryStringTest, MissingKeyReadsEmpty) {
  std::string value = "x";
  EXPECT_NO_THROW(value = ReadRegistryString(
                      platform::RegistryRoot::LocalMachine,
                      "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OUTLOOK.EXE", ""));
  EXPECT_EQ(value, "");
  // A missing key or value reads as empty text without throwing, under either root and with or
  // without a leading backslash.
  EXPECT_EQ(ReadRegistryString(platform::RegistryRoot::CurrentUser, "Software\\None", "Name"), "");
}

}  // namespace
}  // namespace brenvoll
