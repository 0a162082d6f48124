/*
 * Checks SplitCommandLine against the Windows rules. Blanks and tabs separate arguments, and
 * quotes group text. Backslashes are literal unless they precede a quote. Shell metacharacters and
 * newlines carry no meaning.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvoll::platform {
namespace {

TEST(SplitCommandLine, SplitsTheWayWindowsDoes) {
  struct Case {
    std::string text;
    std::vector<std::string> arguments;
  };
  // Examples: "a\\\"b" becomes a\"b, and two backslashes before a quote give one backslash while
  // the quote opens a group. An unclosed quote runs to the end.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\t a\t", {"a"}},
      {R"("b c" d)", {"b c", "d"}},
      {R"(x"y z"w)", {"xy zw"}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"(a\\b\)", {R"(a\\b\)"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"("a ""b"" c")", {R"(a "b" c)"}},
      {R"("open to the end)", {"open to the end"}},
      {"$(rm -rf x) ; |& `id` 'q r'", {"$(rm", "-rf", "x)", ";", "|&", "`id`", "'q", "r'"}},
      {"line\nbreak", {"line\nbreak"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommandLine(c.text), c.arguments);
  }
}

}  // namespace
}  // namespace brenvoll::platform
