// TUnZip: extracts the entries of one ZIP archive that match a list of name
// masks into one folder. It reads the archive front to back by its local
// headers and decodes the methods stored, shrunk, reduced (factors 1 to 4)
// and imploded. Deflate is not read.
//
// Caller's order: set ArcName, ExtrPath, fill Files, call Extract.
//
// An entry whose CRC does not match is reported and removed, and no
// decoder writes more than the size the entry's header declares.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui.h"

namespace parelia {

namespace zip {
class ArchiveIndex;
class ArchiveInput;
struct LocalHeader;
struct MaskParts;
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
  TUnZip(platform::FileSystem& files, platform::UserInterface& ui);
  ~TUnZip();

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

  // Between BeginSeries and EndSeries, Extract reads the local headers of
  // an archive only on its first call and keeps what it found; later calls
  // on the same archive select their entries from that and read only the
  // data of those, with the same entries, order and messages as a full
  // walk. For many extractions from one archive that does not change
  // meanwhile. A walk that a read or write error ended is not kept.
  void BeginSeries();
  void EndSeries();

  // The names of the entries the last Extract selected, in archive order,
  // also of those it could not write.
  const std::vector<std::string>& Selected() const { return selected_; }

 private:
  // True when a folder part of `name` below `target_dir` is a symbolic link.
  bool passes_through_link(const std::string& target_dir, const std::string& name);
  // Extracts the entries that `masks` select from the kept index.
  bool extract_from_index(const std::vector<zip::MaskParts>& masks, const std::string& target_dir);
  // Sends a message to OnError, or shows it as a warning box.
  void report(const std::string& message);
  // Extracts the entry whose header was just read, or reports why not and
  // passes over its data. Lets zip::TargetWriteError (reported) and
  // zip::ArchiveReadError through, after removing the incomplete target.
  void extract_entry(zip::ArchiveInput& in, const zip::LocalHeader& header,
                     const std::string& name, const std::string& target_dir);
  // Decodes the entry's data into `target`. Returns false when the CRC is
  // not to be checked (unknown method, tables not allocated). `program`
  // tells whether the data begin as a program file does.
  bool decode_entry(zip::ArchiveInput& in, const zip::LocalHeader& header, const std::string& name,
                    platform::WriteStream& target, std::uint32_t& crc, bool& program);

  platform::FileSystem& files_;
  platform::UserInterface& ui_;
  std::set<std::string> said_for_entry_;  // decoder messages already shown for this entry
  std::vector<std::string> selected_;
  bool in_series_ = false;
  std::unique_ptr<zip::ArchiveIndex> index_;  // of the series' archive, once walked
};

}  // namespace parelia
