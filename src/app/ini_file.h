#pragma once

#include <string>
#include <vector>

namespace brenvoll {

// Reads an INI file the way the Windows profile functions do. The file is read
// once, when the reader is created, and never written; a missing or unreadable
// file reads as a file without sections.
//
// Parsing: lines end at CR LF, LF or CR and are trimmed of blanks. A line that
// begins with "[" opens a section named by the text up to the first "]" (the
// rest of the line is ignored), or up to the end of the line when there is no
// "]". A line "key=value" adds a key to the open section, the key trimmed at
// its end and the value at its start. Lines without "=", comment lines (";"
// first) and keys before the first section are ignored. A NUL byte ends the
// line's text, as it ends the C text the system functions return.
class TIniFile {
 public:
  explicit TIniFile(const std::string& path);

  // The value of `key` in `section`, names compared without regard to ASCII
  // letter case, both trimmed of blanks. Only the first section of a name and
  // the first key of a name in it are read. A value enclosed in a pair of the
  // same quotes (double or single) is returned without them; at most
  // kMaxValueLength bytes are returned. `default_value` when the key is
  // missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;

  // The section names in file order, every section line counted, so a name
  // written twice is listed twice. The list is held to what a buffer of
  // kSectionListBytes holds (each name followed by a zero byte, and one more at
  // the end): the first name that does not fit is cut to the room left, and
  // the names after it are dropped. Sections with an empty name are not listed.
  std::vector<std::string> ReadSections() const;

  // False when the file could not be read (missing, unreadable, no file).
  bool Readable() const { return readable_; }

  static constexpr std::size_t kMaxValueLength = 2047;
  static constexpr std::size_t kSectionListBytes = 16384;

 private:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };

  void Parse(const std::string& text);

  std::vector<Section> sections_;
  bool readable_ = false;
};

}  // namespace brenvoll
