// The cut of long values and section names in text that is not UTF-8, such
// as a job list written in a Windows code page.

#include <gtest/gtest.h>

#include "app/ini_file.h"
#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;

class IniFileCutTest : public ::testing::Test {
 protected:
  TIniFile Load(const std::string& content) {
    WriteFile(dir_ / "JobList.ini", content);
    return TIniFile(dir_ / "JobList.ini");
  }
  TempDir dir_;
};

TEST_F(IniFileCutTest, StrayContinuationBytesAreCutLikeAnyByte) {
  // 0xB4 is an acute accent in Windows-1252 and a continuation byte in UTF-8:
  // a long run of it once cut the value back to before the run.
  const std::string folder = "/data/" + std::string(2000, 'x');
  const std::string run(200, '\xB4');
  const TIniFile ini = Load("[Job]\nCopy_From_Folder=" + folder + run + "\nOnly=" +
                            std::string(3000, '\x80') + "\n");
  EXPECT_EQ(ini.ReadString("Job", "Copy_From_Folder", ""), (folder + run).substr(0, 2047));
  EXPECT_EQ(ini.ReadString("Job", "Only", "<default>"), std::string(2047, '\x80'));
}

TEST_F(IniFileCutTest, ASequenceThatCrossesTheCutIsLeftOutWhole) {
  const std::string pad(2044, 'v');
  const std::string euro = "\xE2\x82\xAC";     // 3 bytes
  const std::string camera = "\xF0\x9F\x93\xB7";  // 4 bytes
  const TIniFile ini = Load("[S]\nThree=" + pad + "x" + euro + "\nFour=" + pad + camera +
                            "\nFits=" + pad + euro + "z\n");
  // 2045 + 3: the euro sign would need bytes 2046 to 2048.
  EXPECT_EQ(ini.ReadString("S", "Three", ""), pad + "x");
  EXPECT_EQ(ini.ReadString("S", "Four", ""), pad);
  EXPECT_EQ(ini.ReadString("S", "Fits", ""), pad + euro);
}

TEST_F(IniFileCutTest, ASectionNameOfStrayContinuationBytesIsCutToTheRoomLeft) {
  const std::string first(16000, 'a');          // 16001 bytes, 382 left
  const std::string second(1000, '\xB0');       // a degree sign in Windows-1252
  const std::vector<std::string> names = Load("[" + first + "]\n[" + second + "]\n").ReadSections();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], std::string(381, '\xB0'));
}

}  // namespace
}  // namespace brenvoll
