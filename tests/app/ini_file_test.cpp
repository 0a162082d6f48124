/*
 * Tests how TIniFile reads a job list in the same way as the Windows profile functions. Section
 * and key look-ups are trimmed and ignore case, and the first match wins. A matching pair of
 * quotes is stripped, values are cut at 2047 bytes and the section list is held to 16384 bytes.
 * Files with any line ending, a byte-order mark or UTF-16LE text are read, as are missing paths
 * and binary garbage. Each test writes its text to one temporary JobList.ini through Load and then
 * reads it back.
 */
#include "app/ini_file.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace brenvoll {
namespace {

using testkit::TempDir;
using testkit::WriteFile;
using namespace std::string_literals;

class IniFileTest : public ::testing::Test {
 protected:
  // Each call rewrites the same file in the temporary folder before it builds the reader.
  TIniFile Load(const std::string& content) {
    WriteFile(dir_ / "JobList.ini", content);
    return TIniFile(dir_ / "JobList.ini");
  }
  TempDir dir_;
};

// A quote pair is stripped only when both ends match, so "x' stays as it is, and a lone quote
// stays too. Only the first '=' splits a line. Lines before any section, lines with no '=', and
// lines that begin with ';' can never be reached by a key. Text after the closing ']' is dropped
// from the section name. Of "Twice" and "twice", the first one is returned.
TEST_F(IniFileTest, ReadsValuesLikeTheProfileFunctions) {
  const TIniFile ini = Load(
      "orphan=before any section\r\n"
      "  [Global_Settings]  \r\n"
      "; Outlook_Close=TRUE\r\n"
      "   Outlook_Close   =   TRUE  \r\n"
      "Quoted=\"  C:\\Data  \"\r\n"
      "Single='x'\r\n"
      "Mixed=\"x'\r\n"
      "LoneQuote=\"\r\n"
      "EmptyQuotes=\"\"\r\n"
      "Empty=\r\n"
      "no equals sign here\r\n"
      "Twice=first\r\n"
      "twice=second\r\n"
      "Equals=a=b\r\n"
      "[Photos] trailing text\n"
      "Copy_From_Folder=C:\\Photos\n"
      "[global_settings]\n"
      "Outlook_Close_Days=2,4\n");
  struct Row {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Row rows[] = {
      {"Global_Settings", "Outlook_Close", "TRUE"},
      {"GLOBAL_SETTINGS", "outlook_close", "TRUE"},
      {"  Global_Settings ", " Outlook_Close\t", "TRUE"},
      {"Global_Settings", "Quoted", "  C:\\Data  "},
      {"Global_Settings", "Single", "x"},
      {"Global_Settings", "Mixed", "\"x'"},
      {"Global_Settings", "LoneQuote", "\""},
      {"Global_Settings", "EmptyQuotes", ""},
      {"Global_Settings", "Empty", ""},
      {"Global_Settings", "no equals sign here", "<default>"},
      {"Global_Settings", "; Outlook_Close", "<default>"},
      {"Global_Settings", "Twice", "first"},
      {"Global_Settings", "Equals", "a=b"},
      {"Global_Settings", "orphan", "<default>"},
      {"Global_Settings", "", "<default>"},
      {"", "orphan", "<default>"},
      {"Photos", "Copy_From_Folder", "C:\\Photos"},
      {"Photos] trailing text", "Copy_From_Folder", "<default>"},
      // Only the first section of a name is read.
      {"Global_Settings", "Outlook_Close_Days", "<default>"},
      {"Missing", "Outlook_Close", "<default>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.section) + " / " + row.key);
    EXPECT_EQ(ini.ReadString(row.section, row.key, "<default>"), row.expected);
  }
}

// Every bracketed line is listed, in file order, with duplicates that differ only in case kept.
// "[]" adds no entry, a line that lacks its closing bracket still names a section, and the blanks
// inside the brackets are kept in the list.
TEST_F(IniFileTest, ListsEverySectionLineInFileOrder) {
  const TIniFile ini = Load(
      "[Global_Settings]\n"
      "[Documents]\n"
      "[]\n"
      "[Open bracket only\n"
      "[ Spaced ]\n"
      "[documents]\n");
  EXPECT_EQ(ini.ReadSections(),
            (std::vector<std::string>{"Global_Settings", "Documents", "Open bracket only", " Spaced ",
                                      "documents"}));
  // A name written with blanks inside its brackets is still reachable.
  const TIniFile spaced = Load("[ Spaced ]\nCopy_To_Folder=E:\\x\n");
  EXPECT_EQ(spaced.ReadString("Spaced", "Copy_To_Folder", ""), "E:\\x");
}

// The first two names take 10001 and 6001 bytes with their zero bytes, 16002 in all. That leaves
// 381 of the 16383 bytes: the third name is cut to 380 characters plus its zero, and "d" is
// dropped. In the second case, 16382 characters and a zero fill the buffer exactly, so "f" is left
// out.
TEST_F(IniFileTest, SectionListIsCutAtItsBufferSize) {
  // 16384 bytes: 16383 for names and their zero bytes, one for the end.
  const std::string first(10000, 'a');
  const std::string second(6000, 'b');   // 10001 + 6001 = 16002 bytes
  const std::string third(1000, 'c');    // 381 bytes left: 380 characters and a zero
  const TIniFile ini = Load("[" + first + "]\n[" + second + "]\n[" + third + "]\n[d]\n");
  const std::vector<std::string> names = ini.ReadSections();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], first);
  EXPECT_EQ(names[1], second);
  EXPECT_EQ(names[2], std::string(380, 'c'));

  const std::string exact(16382, 'e');  // exactly fills the buffer
  EXPECT_EQ(Load("[" + exact + "]\n[f]\n").ReadSections(), std::vector<std::string>{exact});
}

// The quotes around a value do not give it more room: the quoted value is also cut to 2047 bytes.
TEST_F(IniFileTest, ValuesAreHeldTo2047Bytes) {
  const std::string long_value(3000, 'v');
  std::string e_acute_1023;
  for (int i = 0; i < 1023; ++i) {
    e_acute_1023 += "\xC3\xA9";
  }
  const TIniFile ini = Load("[S]\nLong=" + long_value + "\nQuoted=\"" + long_value +
                            "\"\nUtf8=xy" + e_acute_1023 + "\n");
  EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(2047, 'v'));
  EXPECT_EQ(ini.ReadString("S", "Quoted", ""), std::string(2047, 'v'));
  // 2048 bytes: the cut falls inside the last character, which is left out whole.
  EXPECT_EQ(ini.ReadString("S", "Utf8", ""), "xy" + e_acute_1023.substr(0, 2044));
}

// The same section and key come out for LF, CR LF and bare CR line endings, for a UTF-8 mark and
// for UTF-16LE text that starts with its byte-order mark.
TEST_F(IniFileTest, ReadsFilesWrittenOnWindows) {
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"LF", "[Job]\nKey=Value\n"},
      {"CR LF", "[Job]\r\nKey=Value\r\n"},
      {"CR", "[Job]\rKey=Value\r"},
      {"UTF-8 mark", "\xEF\xBB\xBF[Job]\r\nKey=Value"},
      {"UTF-16LE", "\xFF\xFE[\0J\0o\0b\0]\0\r\0\n\0K\0e\0y\0=\0V\0a\0l\0u\0e\0"s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TIniFile ini = Load(row.bytes);
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"Job"});
    EXPECT_EQ(ini.ReadString("job", "key", ""), "Value");
  }
}

// A path that does not exist and a path that is a folder both read as a file with no sections, so
// every look-up gives back its default.
TEST_F(IniFileTest, MissingFileAndFolderReadAsEmpty) {
  for (const std::string& path : {dir_ / "missing.ini", dir_.path().string()}) {
    SCOPED_TRACE(path);
    const TIniFile ini(path);
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.ReadString("Global_Settings", "Shutdown_On_Finish", "0"), "0");
  }
}

// An embedded zero byte ends both the value "ab" and the section name "Na". names[0] is "Job". The
// 16384 garbage bytes and the 4 MiB line do not stop the later section from being found, and its
// value is still cut to 2047 bytes.
TEST_F(IniFileTest, SurvivesBinaryGarbageAndHugeLines) {
  std::string garbage = "[Job]\nKey=ab\0cd\n[Na\0me]\n"s;
  for (int i = 0; i < 256 * 64; ++i) {
    garbage += static_cast<char>(i * 7 % 256);
  }
  garbage += "\n[Late]\nHuge=" + std::string(4 << 20, 'h') + "\n";
  const TIniFile ini = Load(garbage);
  EXPECT_EQ(ini.ReadString("Job", "Key", ""), "ab");
  const std::vector<std::string> names = ini.ReadSections();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[1], "Na");
  EXPECT_EQ(ini.ReadString("Late", "Huge", ""), std::string(2047, 'h'));
}

}  // namespace
}  // namespace brenvoll
