/*
 * Builds, lists, extracts and checks packages through a platform FileSystem, writing results to
 * `out` and problems to `err`. create turns each input into an archive member behind a leading
 * member "first", which lists the other names, and passes them all to zip::build_archive. list
 * walks the local headers one after another with zip::read_local_header. extract and check drive a
 * TUnZip through ReportingUnzip, which prints and counts every extractor message, and any counted
 * message turns a successful run into status 1. check unpacks by the list into a freshly made
 * temporary folder, then deletes that folder's files and the folder itself.
 */
#include "pack_commands.h"

#include <cstdlib>
#include <random>
#include <set>
#include <stdexcept>

#include "lib/encoding.h"
#include "lib/text_case.h"
#include "lib/unzip.h"
#include "lib/zip_archive_input.h"
#include "lib/zip_local_header.h"
#include "update/package_unpack.h"

namespace parelia::pack {
namespace {

// Keeps the text after the last slash or backslash, so "a/b\c.txt" gives "c.txt" and "dir/" gives
// an empty name, which create refuses.
std::string base_name(const std::string& path) {
  auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Names in packages are kept in the system's code page, as its own
// packages are; a name the code page cannot hold is refused.
bool to_stored_name(const std::string& name, std::string& stored) {
  stored = utf8_to_cp1250(name);
  // The name counts as storable only when converting the stored bytes back gives exactly the UTF-8
  // text it started from.
  return cp1250_to_utf8(stored) == name;
}

// The extractor's user interface: nobody to ask. Its messages all come
// through OnError below; a question is answered No.
class NobodyUi final : public platform::UserInterface {
 public:
  bool has_display() override { return false; }
  void message_box(const std::string&, const std::string&, platform::MessageKind) override {}
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  void show_status(const std::string&, const std::string&) override {}
  void hide_status() override {}
  void set_application_title(const std::string&) override {}
};

// An extractor whose messages go to `err` and are counted.
struct ReportingUnzip {
  // `ui` is declared before `unzip`, so it is constructed before `unzip` receives it; the callback
  // captures `this`, so the object must stay where it was built, because a copy's messages would
  // be counted in the original.
  ReportingUnzip(platform::FileSystem& files, std::FILE* err) : unzip(files, ui) {
    unzip.OnError = [this, err](TUnZip&, const std::string& message) {
      std::fprintf(err, "%s\n", message.c_str());
      ++messages;
    };
  }
  NobodyUi ui;
  TUnZip unzip;
  int messages = 0;
};

}  // namespace

int create(platform::FileSystem& files, const std::string& package,
           const std::vector<std::string>& inputs, zip::PackMethod method, std::FILE* out,
           std::FILE* err) {
  // Slot 0 is held for the list, which can only be filled once every input has been accepted.
  std::vector<zip::ArchiveMember> members(1);
  // With "first" already in the set, an input of that name, in any case, is refused as a
  // duplicate.
  std::set<std::string> seen{fold_case("first")};
  std::string list;
  // Counts and sizes have 16 and 32 bits in the archive; cut, they would
  // describe another archive.
  if (inputs.size() + 1 > zip::kMaxEntries) {
    std::fprintf(err, "parelia-pack: a package holds at most %zu files besides the list\n",
                 zip::kMaxEntries - 1);
    return 1;
  }
  for (const auto& input : inputs) {
    const std::string name = base_name(input);
    zip::ArchiveMember member;
    // An empty name, from a path ending in a slash, is refused here as well.
    if (!to_stored_name(name, member.name) || name.empty()) {
      std::fprintf(err, "parelia-pack: %s: the name cannot be stored in a package\n", input.c_str());
      return 1;
    }
    // The installer counts no file whose name begins with "."; a line break
    // would split the list line, and a wildcard would select other entries.
    if (name[0] == '.' || name.find_first_of("\r\n*?") != std::string::npos) {
      std::fprintf(err, "parelia-pack: %s: the installer cannot unpack a file of this name\n", input.c_str());
      return 1;
    }
    // Names are compared after fold_case, so "Readme.txt" and "README.TXT" count as the same name.
    if (!seen.insert(fold_case(name)).second) {
      std::fprintf(err, "parelia-pack: %s: a package holds one file of each name\n", input.c_str());
      return 1;
    }
    // The size is checked from the stamp before reading, so an oversized file is never loaded; a
    // missing stamp is reported below as unreadable.
    auto stamp = files.stamp(input);
    if (stamp && stamp->size > zip::kMaxSize) {
      std::fprintf(err, "parelia-pack: %s: a file of 4 GiB or more cannot be stored in a package\n",
                   input.c_str());
      return 1;
    }
    auto content = files.read_file(input);
    if (!content || !stamp) {
      std::fprintf(err, "parelia-pack: %s: cannot be read\n", input.c_str());
      return 1;
    }
    member.content = std::move(*content);
    // Nanoseconds to whole seconds, truncated: 2,999,999,999 ns gives 2.
    member.mtime = stamp->mtime_ns / 1000000000;
    // The list holds the stored code-page names in input order, each ending in CRLF.
    list += member.name + "\r\n";
    members.push_back(std::move(member));
  }
  // The list takes the first file's time, or 0 when there are no inputs.
  members[0] = {"first", list, members.size() > 1 ? members[1].mtime : 0};
  std::string archive;
  try {
    // A length_error from build_archive is reported as the package growing too large to describe.
    archive = zip::build_archive(members, method);
  } catch (const std::length_error&) {
    std::fprintf(err, "parelia-pack: %s: the package would reach 4 GiB, more than it can describe\n",
                 package.c_str());
    return 1;
  }
  if (!files.write_file(package, archive)) {
    std::fprintf(err, "parelia-pack: %s: cannot be written\n", package.c_str());
    return 1;
  }
  // One less than the member count, because the list is not counted.
  std::fprintf(out, "%s: %zu files and the list\n", package.c_str(), members.size() - 1);
  return 0;
}

int list(platform::FileSystem& files, const std::string& package, std::FILE* out, std::FILE* err) {
  auto stream = files.open_read(package);
  if (!stream) {
    std::fprintf(err, "parelia-pack: %s: cannot be read\n", package.c_str());
    return 1;
  }
  int problems = 0;
  try {
    zip::ArchiveInput in(*stream);
    zip::LocalHeader h;
    const zip::MessageSink sink = [&](const std::string& m) {
      std::fprintf(err, "%s\n", m.c_str());
      ++problems;
    };
    // Each header is printed, then its compressed data is skipped so the stream stands at the next
    // header; the loop ends when read_local_header returns false.
    while (zip::read_local_header(in, h, package, sink)) {
      std::fprintf(out, "%u %10u %10u %08X %s\n", static_cast<unsigned>(h.method),
                   static_cast<unsigned>(h.compressed_size),
                   static_cast<unsigned>(h.uncompressed_size), static_cast<unsigned>(h.crc),
                   decode_file_text(h.name).text.c_str());
      in.skip(h.compressed_size);
    }
  } catch (const zip::ArchiveReadError&) {
    std::fprintf(err, "parelia-pack: %s: read error\n", package.c_str());
    return 1;
  }
  // Any message the sink received makes the status 1, even when every header was read.
  return problems == 0 ? 0 : 1;
}

int extract(platform::FileSystem& files, const std::string& package, const std::string& folder,
            const std::vector<std::string>& masks, std::FILE* err) {
  // A missing package gets its own message before the extractor runs.
  if (!files.file_exists(package)) {
    std::fprintf(err, "parelia-pack: %s: no such package\n", package.c_str());
    return 1;
  }
  ReportingUnzip r(files, err);
  r.unzip.ArcName = package;
  r.unzip.ExtrPath = folder;
  r.unzip.Files = masks;
  const bool ok = r.unzip.Extract();
  // Extract returning true is not enough; any reported message also gives status 1.
  return ok && r.messages == 0 ? 0 : 1;
}

int check(platform::FileSystem& files, const std::string& package, std::FILE* out, std::FILE* err) {
  if (!files.file_exists(package)) {
    std::fprintf(err, "parelia-pack: %s: no such package\n", package.c_str());
    return 1;
  }
  // A folder of its own in the workspace, made exclusively.
  std::string folder;
  std::random_device random;
  // Up to 100 random names under temp_dir; the folder is taken only when create_dir succeeds, and
  // random() % 1000000000 gives at most nine digits.
  for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
    const std::string candidate = files.temp_dir() + "parelia-pack-" + std::to_string(random() % 1000000000);
    if (files.create_dir(candidate)) folder = candidate;
  }
  if (folder.empty()) {
    std::fprintf(err, "parelia-pack: no temporary folder\n");
    return 1;
  }
  ReportingUnzip r(files, err);
  const bool complete = Rozbal_subory(r.unzip, files, folder, package);
  // Clean-up runs whether or not the unpacking was complete; only entries that "*.*" matches are
  // removed before the folder.
  for (const auto& entry : files.list(folder, "*.*")) files.remove_file(folder + "/" + entry.name);
  files.remove_dir(folder);
  std::fprintf(out, "%s: %s\n", package.c_str(), complete ? "complete" : "incomplete");
  return complete && r.messages == 0 ? 0 : 1;
}

}  // namespace parelia::pack
