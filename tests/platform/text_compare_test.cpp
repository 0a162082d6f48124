/*
 * Checks SameFolderPath, which compares UTF-8 paths one character at a time with simple case
 * folding and no normalization. Invalid or truncated byte sequences are compared as raw bytes, and
 * letters around them still fold. Each case runs in both argument orders, so the comparison must
 * be symmetric.
 */
#include "platform/text_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvoll::platform {
namespace {

TEST(SameFolderPathTest, SimpleCaseFolding) {
  const struct {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"ASCII letter case", "/home/User/Docs/", "/HOME/user/docs/", true},
      {"ASCII differing", "/home/abc/", "/home/abd/", false},
      {"ASCII prefix", "/home/abc", "/home/abc/", false},
      {"ASCII punctuation is exact", "/a_b/", "/a-b/", false},
      {"empty", "", "", true},
      {"umlauts", "/\xC3\x84\xC3\x96\xC3\x9C/", "/\xC3\xA4\xC3\xB6\xC3\xBC/", true},
      {"Greek", "/\xCE\xA9mega/", "/\xCF\x89MEGA/", true},
      {"Cyrillic", "/\xD0\x94\xD0\xBE\xD0\xBA/", "/\xD0\xB4\xD0\x9E\xD0\x9A/", true},
      // Simple folding maps no character to two: sharp s is not "ss".
      {"sharp s against SS", "/Stra\xC3\x9F" "e/", "/STRASSE/", false},
      {"capital sharp s", "/STRA\xE1\xBA\x9E" "E/", "/stra\xC3\x9F" "e/", true},
      {"Kelvin sign folds to k", "/\xE2\x84\xAA/", "/K/", true},
      {"composed against decomposed", "/\xC3\xA9/", "/e\xCC\x81/", false},
      {"invalid bytes equal", "/a\xFF" "b/", "/A\xFF" "B/", true},
      {"invalid bytes differ", "/a\xFF/", "/a\xFE/", false},
      {"truncated sequence", "/\xC3", "/\xC3\xA4", false},
      {"truncated sequences equal", "/x\xE2\x82", "/X\xE2\x82", true},
      {"invalid against valid", "/\xE4/", "/\xC3\xA4/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameFolderPath(c.a, c.b), c.same);
    EXPECT_EQ(SameFolderPath(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace brenvoll::platform
