// An INI file held wholly in memory that writes itself back when it is
// released after a change. Reads never touch the disk after creation.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/encoding.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

// The in-memory INI file: sections and keys looked up without regard to case.
class TMemIniFile {
 public:
  // Reads the whole file; a missing or unreadable file gives an empty
  // content, and an unreadable one is never written back.
  TMemIniFile(platform::FileSystem& files, std::string path);
  virtual ~TMemIniFile() = default;

  const std::string& FileName() const { return path_; }

  // The value, or `default_value` when the section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  // Decimal or "0x"/"$" hexadecimal; `default_value` when missing or not a number.
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t default_value) const;
  // A decimal number with '.' or ','; `default_value` when missing or not a number.
  double ReadFloat(const std::string& section, const std::string& key, double default_value) const;
  // Key names of a section in order; empty when the section is missing.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // Section names in order.
  std::vector<std::string> ReadSections() const;

  // Line breaks inside the value become blanks.
  virtual void WriteString(const std::string& section, const std::string& key, const std::string& value);
  virtual void DeleteKey(const std::string& section, const std::string& key);
  virtual void EraseSection(const std::string& section);
  // Writes the whole content back to the file (keeping the encoding it was
  // read in; Windows-1250 for a new file). Returns false when it failed, and
  // at once for a file that existed but could not be read.
  virtual bool UpdateFile();

  bool has_sections() const { return !sections_.empty(); }

 protected:
  platform::FileSystem& files_;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };
  Section* find_section(const std::string& name);
  const Section* find_section(const std::string& name) const;

  std::string path_;
  TextEncoding encoding_ = TextEncoding::windows1250;
  std::vector<Section> sections_;
  bool unreadable_ = false;
};

// TMemIniFile with a modified flag: released with `release()` (or on
// destruction) it writes itself back when something was changed.
class TbsINIFile : public TMemIniFile {
 public:
  TbsINIFile(platform::FileSystem& files, platform::UserInterface& ui, std::string path);
  ~TbsINIFile() override;
  TbsINIFile(const TbsINIFile&) = delete;
  TbsINIFile& operator=(const TbsINIFile&) = delete;

  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& section, const std::string& key) override;
  void EraseSection(const std::string& section) override;
  bool UpdateFile() override;

  bool modified() const { return modified_; }

  // Writes back as the release rules say: an existing read-only file is never
  // written (a changed one is reported as File "<path>" is read-only); an
  // existing file is written when modified; a missing file is created when
  // the content holds a section. A write-back that fails is reported as
  // File "<path>" could not be written. Runs once; the destructor calls it.
  void release();

 private:
  void report_failed_update();

  platform::UserInterface& ui_;
  bool modified_ = false;
  bool released_ = false;
};

}  // namespace parelia
