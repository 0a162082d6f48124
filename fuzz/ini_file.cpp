// Fuzzes the job list's INI reader through the file it reads: every value and
// the section list are compared with a plain line-by-line model of the format,
// and the job keys are read as a run reads them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_file.h"
#include "app/job_section.h"
#include "app/job_values.h"
#include "app/text_file.h"
#include "fuzz_support.h"
#include "support/text_routines.h"

namespace brenvoll {
namespace {

// Never a value: the reader cuts lines at line breaks.
const std::string kDefault = "<default>\n";

const char* const kKeys[] = {
    "Outlook_Close", "Outlook_Close_Days", "Shutdown_On_Finish", "Job_Enabled",
    "Run_Job_On_Days", "Create_New_Folder", "Include_Subfolders", "Copy_From_Folder",
    "Copy_To_Folder", "Folder_Append_Data", "Permissable_Failure_Percentage",
    "Include_Extensions", "Exclude_Extensions", "Exclude_Folders",
    "Only_Recopy_If_Modified_In_Last_x_Days", "Only_Copy_If_Archive_Flag_Set",
    "Clear_Archive_Flag", "Always_Copy_If_File_Does_Not_Exist", "Archive_File_Date_Format",
    "Archive_Existing_Files_To_Folder"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimStart(TrimEnd(s)); }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string FlipCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return s;
}

// The model's lines: split at CR LF, LF or CR, cut at a NUL, trimmed, empty
// ones left out.
std::vector<std::string_view> ModelLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(start, end - start);
    line = Trim(line.substr(0, line.find('\0')));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string_view SectionName(std::string_view line) {
  const std::size_t close = line.find(']');
  return close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
}

// The raw value (quotes not yet removed) of `key` in the first section named
// `section`; false when there is none.
bool ModelValue(const std::vector<std::string_view>& lines, std::string_view section,
                std::string_view key, std::string_view& value) {
  section = Trim(section);
  key = Trim(key);
  if (section.empty() || key.empty()) return false;
  bool inside = false;
  bool seen = false;
  for (std::string_view line : lines) {
    if (line.front() == '[') {
      if (inside) return false;
      if (!seen && SameName(Trim(SectionName(line)), section)) inside = seen = true;
      continue;
    }
    if (!inside || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && SameName(TrimEnd(line.substr(0, equals)), key)) {
      value = TrimStart(line.substr(equals + 1));
      return true;
    }
  }
  return false;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// A text cut to `limit` bytes keeps at least limit - 3 of them (a UTF-8
// sequence has at most 4) and is a prefix of the whole.
void CheckCut(std::string_view whole, std::string_view got, std::size_t limit) {
  if (whole.size() <= limit) {
    FUZZ_CHECK(got == whole);
    return;
  }
  FUZZ_CHECK(got.size() <= limit);
  FUZZ_CHECK(got.size() + 3 >= limit);
  FUZZ_CHECK(whole.substr(0, got.size()) == got);
}

void CheckValue(const TIniFile& ini, const std::vector<std::string_view>& lines,
                const std::string& section, const std::string& key) {
  const std::string got = ini.ReadString(section, key, kDefault);
  std::string_view raw;
  if (!ModelValue(lines, section, key, raw)) {
    FUZZ_CHECK(got == kDefault);
    return;
  }
  FUZZ_CHECK(got.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  CheckCut(Unquote(raw), got, TIniFile::kMaxValueLength);
  // Names are compared without regard to letter case.
  FUZZ_CHECK(ini.ReadString(FlipCase(section), FlipCase(key), kDefault) == got);
  // The typed readers convert what ReadString gives.
  const std::string text = ini.ReadString(section, key, "");
  FUZZ_CHECK(ReadIniBool(ini, section, key, true) == ParseBoolText(text, true));
  FUZZ_CHECK(ReadIniBool(ini, section, key, false) == ParseBoolText(text, false));
  FUZZ_CHECK(ReadIniInteger(ini, section, key, -7) == ParseIntegerText(text, -7));
}

void CheckSections(const TIniFile& ini, const std::vector<std::string_view>& lines,
                   const std::vector<std::string>& got) {
  std::vector<std::string_view> names;
  for (std::string_view line : lines) {
    if (line.front() == '[' && !SectionName(line).empty()) names.push_back(SectionName(line));
  }
  std::size_t bytes = 1;
  for (std::size_t i = 0; i < got.size(); ++i) {
    FUZZ_CHECK(!got[i].empty());
    FUZZ_CHECK(i < names.size());
    bytes += got[i].size() + 1;
    if (got[i] != names[i]) {
      // Only the last name may be cut, and only to the room that was left.
      FUZZ_CHECK(i + 1 == got.size());
      FUZZ_CHECK(bytes == TIniFile::kSectionListBytes ||
                 bytes + 3 >= TIniFile::kSectionListBytes);
      FUZZ_CHECK(names[i].substr(0, got[i].size()) == got[i]);
    }
  }
  FUZZ_CHECK(bytes <= TIniFile::kSectionListBytes);
  if (got.size() < names.size()) {
    // A name was left out only when it did not fit.
    const std::size_t next = names[got.size()].size() + 1;
    FUZZ_CHECK(bytes + next > TIniFile::kSectionListBytes ||
               (!got.empty() && got.back() != names[got.size() - 1]));
  }
  FUZZ_CHECK(ini.ReadSections() == got);
}

}  // namespace
}  // namespace brenvoll

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvoll;
  const std::string& path = fuzz::SharedInputFile().Write(data, size);
  const TIniFile ini(path);

  std::string text;
  FUZZ_CHECK(ReadTextFile(path, text));
  const std::vector<std::string_view> lines = ModelLines(text);

  const std::vector<std::string> sections = ini.ReadSections();
  CheckSections(ini, lines, sections);

  // The sections and keys asked for: a few of each from the file, the job
  // keys, and names that are not there.
  std::vector<std::string> section_names = {"Global_Settings", "No_Such_Section", ""};
  for (std::size_t i = 0; i < sections.size() && i < 6; ++i) section_names.push_back(sections[i]);
  std::vector<std::string> key_names(std::begin(kKeys), std::end(kKeys));
  key_names.push_back("No_Such_Key");
  std::size_t from_file = 0;
  for (std::string_view line : lines) {
    const std::size_t equals = line.find('=');
    if (line.front() != '[' && equals != std::string_view::npos && from_file < 6) {
      key_names.emplace_back(line.substr(0, equals));
      ++from_file;
    }
  }

  for (const std::string& section : section_names) {
    for (const std::string& key : key_names) {
      CheckValue(ini, lines, section, key);
    }
    // A job section as a run reads it.
    TJobSettings settings;
    JobScanKeys scan_keys;
    ReadJobSection(ini, section, settings, scan_keys);
    std::vector<std::string> folders;
    SplitDelimited(folders, scan_keys.Exclude_Folders, ";", false, true, true);
    for (const std::string& folder : folders) {
      FUZZ_CHECK(!folder.empty());
    }
    DayListContains(ini.ReadString(section, "Run_Job_On_Days", ""), 1);
  }
  return 0;
}
