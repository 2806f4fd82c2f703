// Fuzz target: any bytes as an archive, extracted twice (all top-level
// entries, then every entry by its own name, so that names climbing out of
// the folder are selected too), then both again from the kept index. Nothing may be written outside the target
// folder, no file may ever grow beyond the size its entry declares, and the
// sanitizers watch every table and buffer.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lib/encoding.h"
#include "lib/unzip.h"
#include "lib/unzip_memory_files.h"
#include "lib/zip_archive_input.h"
#include "lib/zip_local_header.h"
#include "support/fake_ui.h"

namespace {

using parelia::testing::MemoryFiles;

constexpr const char* kTarget = "/out/target";

struct Entries {
  std::vector<std::string> names;  // of the first entries, as stored
  // Target path -> the largest size an entry written there declares.
  std::map<std::string, std::uint64_t> declared;
};

// The entries, read the way the reader reads them.
Entries read_entries(MemoryFiles& files) {
  Entries entries;
  auto stream = files.open_read("/in/a.zip");
  parelia::zip::ArchiveInput in(*stream);
  parelia::zip::LocalHeader h;
  const parelia::zip::MessageSink quiet = [](const std::string&) {};
  while (parelia::zip::read_local_header(in, h, "a.zip", quiet)) {
    if (entries.names.size() < 16) entries.names.push_back(h.name);
    const std::string name = (h.flags & 0x800) ? h.name : parelia::decode_file_text(h.name).text;
    auto& declared = entries.declared[MemoryFiles::normal(std::string(kTarget) + "/" + name)];
    declared = std::max<std::uint64_t>(declared, h.uncompressed_size);
    in.skip(h.compressed_size);
  }
  return entries;
}

// No target ever held more bytes than an entry of its name declares.
void require_declared_sizes(const MemoryFiles& files, const Entries& entries) {
  for (const auto& [path, most] : files.largest) {
    const auto declared = entries.declared.find(path);
    if (declared == entries.declared.end() || most > declared->second) std::abort();
  }
}

void require_inside(const MemoryFiles& files) {
  const std::string prefix = std::string(kTarget) + "/";
  for (const auto& path : files.opened_for_writing) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.find("/../") != std::string::npos ||
        path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0)
      std::abort();
  }
  for (const auto& [path, content] : files.files)
    if (path != "/in/a.zip" && path.compare(0, prefix.size(), prefix) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles files;
  files.add_file("/in/a.zip", std::string(reinterpret_cast<const char*>(data), size));
  parelia::testing::FakeUi ui;
  parelia::TUnZip unzip(files, ui);
  std::size_t said = 0;
  unzip.OnError = [&](parelia::TUnZip&, const std::string&) { ++said; };
  int last_progress = 0;
  unzip.OnProgress = [&](parelia::TUnZip&, std::int16_t p) {
    if (p < 0 || p > 100) std::abort();
    last_progress = p;
  };
  unzip.ArcName = "/in/a.zip";
  unzip.ExtrPath = kTarget;
  unzip.Extract();
  const Entries entries = read_entries(files);
  unzip.Files = entries.names;
  if (!unzip.Files.empty()) unzip.Extract();
  // The same twice more from the kept index, as a package is unpacked.
  unzip.BeginSeries();
  unzip.Files.clear();
  unzip.Extract();
  unzip.Files = entries.names;
  if (!unzip.Files.empty()) unzip.Extract();
  unzip.EndSeries();
  require_inside(files);
  require_declared_sizes(files, entries);
  (void)last_progress;
  return 0;
}
