// TUnZip: extracts the entries of one ZIP archive that match a list of name
// masks into one folder. It reads the archive front to back by its local
// headers and decodes the methods stored, shrunk, reduced (factors 1 to 4)
// and imploded. Deflate is not read.
//
// Caller's order: set ArcName, ExtrPath, fill Files, call Extract.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

namespace zip {
class ArchiveInput;
struct LocalHeader;
}  // namespace zip

// A folder path that always ends with '\' once it is not empty.
class FolderPathProperty {
 public:
  FolderPathProperty& operator=(std::string path);
  operator const std::string&() const { return path_; }
  const std::string& value() const { return path_; }

 private:
  std::string path_;
};

class TUnZip {
 public:
  using TZipProgress = std::function<void(TUnZip& Sender, std::int16_t AProgress)>;
  using TZipError = std::function<void(TUnZip& Sender, const std::string& ErrorMsg)>;

  // Without OnError, messages are shown through `ui` as warning boxes.
  TUnZip(platform::FileSystem& files, platform::UserInterface& ui) : files_(files), ui_(ui) {}

  std::string ArcName;         // path of the archive file
  FolderPathProperty ExtrPath;  // target folder
  std::vector<std::string> Files;  // name masks; empty means "*.*"
  bool Overwrite = false;      // kept only: an existing file is always replaced
  TZipProgress OnProgress;     // percent of the entry being decoded, per compressed byte
  TZipError OnError;           // every error and status message

  // Extracts every entry that a mask selects. Returns true when the run
  // ended normally (also when ArcName names no file: then nothing happens);
  // false when the target folder could not be created, or a block of the
  // archive could not be read or a block of a target written (the run then
  // ends at once; files already written stay). Problems of single entries
  // are reported and do not make the result false.
  bool Extract();

 private:
  // True when a folder part of `name` below `target_dir` is a symbolic link.
  bool passes_through_link(const std::string& target_dir, const std::string& name);
  // Sends a message to OnError, or shows it as a warning box.
  void report(const std::string& message);
  // Extracts the entry whose header was just read, or reports why not and
  // passes over its data. Lets zip::TargetWriteError (reported) and
  // zip::ArchiveReadError through, after removing the incomplete target.
  void extract_entry(zip::ArchiveInput& in, const zip::LocalHeader& header,
                     const std::string& name, const std::string& target_dir);
  // Decodes the entry's data into `target`. Returns false when the CRC is
  // not to be checked (unknown method, tables not allocated).
  bool decode_entry(zip::ArchiveInput& in, const zip::LocalHeader& header, const std::string& name,
                    platform::WriteStream& target, std::uint32_t& crc);

  platform::FileSystem& files_;
  platform::UserInterface& ui_;
  std::set<std::string> said_for_entry_;  // decoder messages already shown for this entry
};

}  // namespace parelia
